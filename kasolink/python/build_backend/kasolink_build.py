"""The package's own build backend (PEP 517 and PEP 660): a pure-Python wheel of src/kasolink.

pip builds a package in an isolated environment into which it installs the backend named in
pyproject.toml from an index. Offline (--no-index) there is none, and a backend such as
setuptools or flit_core cannot be had there; a backend shipped in the source tree needs nothing
installed, so `pip install --no-index kasolink/python` works on a machine without a network.
It reads the name, description and Python requirement from pyproject.toml and the version from
the package's __version__.
"""
from __future__ import annotations

import base64
import hashlib
import io
import pathlib
import re
import tarfile
import zipfile
from typing import Dict, List, Optional, Tuple

ROOT = pathlib.Path(__file__).resolve().parent.parent
PACKAGE = "kasolink"
SOURCE = ROOT / "src" / PACKAGE
TAG = "py3-none-any"
# Fixed time stamps: the same sources give the same wheel.
ZIP_TIME = (2024, 1, 1, 0, 0, 0)


def _project() -> Dict[str, str]:
    """The [project] keys of pyproject.toml that are plain strings."""
    text = (ROOT / "pyproject.toml").read_text(encoding="utf-8")
    section = re.search(r"^\[project\]\s*$(.*?)(?=^\[|\Z)", text, re.M | re.S)
    if not section:
        raise RuntimeError("pyproject.toml has no [project] table")
    return dict(re.findall(r'^([\w-]+)\s*=\s*"([^"]*)"\s*$', section.group(1), re.M))


def _version() -> str:
    text = (SOURCE / "__init__.py").read_text(encoding="utf-8")
    found = re.search(r'^__version__\s*=\s*"([^"]+)"', text, re.M)
    if not found:
        raise RuntimeError("src/kasolink/__init__.py sets no __version__")
    return found.group(1)


def _metadata() -> str:
    project = _project()
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}", f"Version: {_version()}",
             f"Summary: {project.get('description', '')}"]
    if "requires-python" in project:
        lines.append(f"Requires-Python: {project['requires-python']}")
    return "\n".join(lines) + "\n"


def _dist_info() -> str:
    return f"{_project()['name'].replace('-', '_')}-{_version()}.dist-info"


def _wheel_name() -> str:
    return f"{_project()['name'].replace('-', '_')}-{_version()}-{TAG}.whl"


def _package_files() -> List[Tuple[str, bytes]]:
    files = []
    for path in sorted(SOURCE.rglob("*")):
        if path.is_file() and "__pycache__" not in path.parts and path.suffix in (".py", ".typed"):
            files.append((f"{PACKAGE}/{path.relative_to(SOURCE).as_posix()}", path.read_bytes()))
    return files


def _write_wheel(directory: str, files: List[Tuple[str, bytes]]) -> str:
    info = _dist_info()
    files = files + [
        (f"{info}/METADATA", _metadata().encode()),
        (f"{info}/WHEEL", f"Wheel-Version: 1.0\nGenerator: kasolink_build\nRoot-Is-Purelib: true\n"
                          f"Tag: {TAG}\n".encode()),
        (f"{info}/top_level.txt", f"{PACKAGE}\n".encode()),
    ]
    record = []
    for name, content in files:
        digest = base64.urlsafe_b64encode(hashlib.sha256(content).digest()).rstrip(b"=").decode()
        record.append(f"{name},sha256={digest},{len(content)}")
    record.append(f"{info}/RECORD,,")
    files.append((f"{info}/RECORD", ("\n".join(record) + "\n").encode()))
    name = _wheel_name()
    with zipfile.ZipFile(pathlib.Path(directory) / name, "w", zipfile.ZIP_DEFLATED) as wheel:
        for member, content in files:
            entry = zipfile.ZipInfo(member, ZIP_TIME)
            entry.external_attr = 0o644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(entry, content)
    return name


def _write_metadata(directory: str) -> str:
    folder = pathlib.Path(directory) / _dist_info()
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "METADATA").write_text(_metadata(), encoding="utf-8")
    return folder.name


# ---- PEP 517 -----------------------------------------------------------------------------------

def get_requires_for_build_wheel(config_settings: Optional[dict] = None) -> List[str]:
    return []


def prepare_metadata_for_build_wheel(metadata_directory: str,
                                     config_settings: Optional[dict] = None) -> str:
    return _write_metadata(metadata_directory)


def build_wheel(wheel_directory: str, config_settings: Optional[dict] = None,
                metadata_directory: Optional[str] = None) -> str:
    return _write_wheel(wheel_directory, _package_files())


get_requires_for_build_sdist = get_requires_for_build_wheel


def build_sdist(sdist_directory: str, config_settings: Optional[dict] = None) -> str:
    base = f"{_project()['name']}-{_version()}"
    name = f"{base}.tar.gz"
    members = ["pyproject.toml", "build_backend/kasolink_build.py"] + [
        f"src/{member}" for member, _ in _package_files()]
    with tarfile.open(pathlib.Path(sdist_directory) / name, "w:gz", format=tarfile.PAX_FORMAT) as sdist:
        for member in members:
            content = (ROOT / member).read_bytes()
            entry = tarfile.TarInfo(f"{base}/{member}")
            entry.size, entry.mode, entry.mtime = len(content), 0o644, 1704067200
            sdist.addfile(entry, io.BytesIO(content))
        pkg_info = _metadata().encode()
        entry = tarfile.TarInfo(f"{base}/PKG-INFO")
        entry.size, entry.mode, entry.mtime = len(pkg_info), 0o644, 1704067200
        sdist.addfile(entry, io.BytesIO(pkg_info))
    return name


# ---- PEP 660: editable installs (pip install -e) --------------------------------------------------

get_requires_for_build_editable = get_requires_for_build_wheel
prepare_metadata_for_build_editable = prepare_metadata_for_build_wheel


def build_editable(wheel_directory: str, config_settings: Optional[dict] = None,
                   metadata_directory: Optional[str] = None) -> str:
    """A wheel holding only a .pth file that puts src/ on the path: edits take effect at once."""
    return _write_wheel(wheel_directory, [(f"_{PACKAGE}_editable.pth", f"{SOURCE.parent}\n".encode())])
