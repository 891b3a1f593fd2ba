"""Finds and loads libkasolink and declares the C signature of every export for ctypes.

The library is looked for, in this order: the file named by the environment variable
KASOLINK_LIBRARY; the installed library (ctypes.util.find_library); the build tree of the
checkout this package is imported from (build/lib/libkasolink.so, build/bin/kasolink.dll).
"""
from __future__ import annotations

import ctypes
import ctypes.util
import os
import pathlib
import sys
import threading
from typing import List, Optional

from ._commands import SIGNATURES

C_TYPES = {
    "int": ctypes.c_int,
    "short": ctypes.c_short,
    "double": ctypes.c_double,
    "bool": ctypes.c_bool,
    "char": ctypes.c_char,
    "const char*": ctypes.c_char_p,
    "void*": ctypes.c_void_p,
    "char*": ctypes.c_void_p,
    "int*": ctypes.POINTER(ctypes.c_int),
    "ResultObject*": ctypes.c_void_p,
    "void": None,
}
# Returned pointers that ctypes must not turn into bytes at the first 0x00 (the result object's
# bytes are read with their length).
RETURNED_POINTERS = {"getResultObjectString", "createResultObject"}

_lock = threading.Lock()
_library: Optional[ctypes.CDLL] = None
_library_path: Optional[str] = None


def _build_tree_candidates() -> List[pathlib.Path]:
    """The library in the build folders of the checkout that holds this file, if it is one."""
    package = pathlib.Path(__file__).resolve().parent
    root = package.parents[3] if len(package.parents) > 3 else None
    if root is None or not (root / "kasolink" / "include" / "kasolink.h").is_file():
        return []
    names = ["bin/kasolink.dll"] if sys.platform == "win32" else ["lib/libkasolink.so"]
    folders = [root / "build"] + sorted(p for p in root.glob("build-*") if p.is_dir())
    return [folder / name for folder in folders for name in names if (folder / name).is_file()]


def _locate() -> str:
    named = os.environ.get("KASOLINK_LIBRARY")
    if named:
        if not os.path.isfile(named):
            raise OSError(f"KASOLINK_LIBRARY names {named!r}, which is not a file")
        return named
    installed = ctypes.util.find_library("kasolink")
    if installed:
        return installed
    built = _build_tree_candidates()
    if built:
        return str(built[0])
    raise OSError("libkasolink not found: install the kasolink package, or set KASOLINK_LIBRARY "
                  "to the library's path (for example build/lib/libkasolink.so)")


def _declare(library: ctypes.CDLL, path: str) -> None:
    missing = [name for name in SIGNATURES if not hasattr(library, name)]
    if missing:
        raise OSError(f"{path} lacks {len(missing)} exports of this package ({', '.join(missing[:5])}"
                      f"{', ...' if len(missing) > 5 else ''}): it is older than the package")
    for name, (restype, parameters) in SIGNATURES.items():
        function = getattr(library, name)
        function.argtypes = [C_TYPES[ctype] for ctype, _ in parameters]
        function.restype = ctypes.c_void_p if name in RETURNED_POINTERS else C_TYPES[restype]


def library() -> ctypes.CDLL:
    """The loaded library, with every export declared (loaded on first use)."""
    global _library, _library_path
    if _library is not None:  # loaded: no lock on the path of every call
        return _library
    with _lock:
        if _library is None:
            path = _locate()
            try:
                loaded = ctypes.CDLL(path)
            except OSError as error:
                raise OSError(f"cannot load libkasolink from {path!r}: {error}") from error
            _declare(loaded, path)
            _library, _library_path = loaded, path
        return _library


def library_path() -> str:
    """The path or name the library was loaded from (loading it when needed)."""
    library()
    assert _library_path is not None
    return _library_path
