"""kasolink: drive a fiscal receipt printer from Python through libkasolink.

    import kasolink

    with kasolink.Printer("192.168.1.50:64000") as printer:
        printer.selling_day_begin(0)
        with printer.receipt() as receipt:
            receipt.item_sale("Chléb žitný", 2.49, "A", 1.0, 2.49, "ks")
            receipt.payment(1, 2.49, 5.00, 0.0, "Hotovost")
        print(printer.get_last_paragon_result_object())

Every command export of the C library is a method of Printer, named in snake_case after it
(paragonBegin -> paragon_begin), without the device argument. Texts are str (Windows-1250 on the
wire); failures raise DeviceError (the device's refusal code) or LinkError (the library's code).
See docs/kasolink-python.md.
"""
from __future__ import annotations

from typing import Dict

from . import _arguments
from ._commands import *  # noqa: F401,F403 - the library's codes: ERR_OPEN, ERR_TIMEOUT, ...
from ._commands import CODES, StrPath
from ._errors import METHODS, DeviceError, KasolinkError, LinkError, TextEncodingError
from ._library import library, library_path
from ._printer import Printer
from ._receipt import Receipt

__version__ = "1.0.0"

__all__ = [
    "Printer", "Receipt", "KasolinkError", "DeviceError", "LinkError", "TextEncodingError",
    "COMMAND_EXPORTS", "call_log_on", "call_log_off", "raw_log_on", "raw_log_off",
    "library_version", "library_path",
] + [name[len("KASOLINK_"):] for name, _, _ in CODES]

# C export -> method of Printer, for every command export.
COMMAND_EXPORTS: Dict[str, str] = dict(METHODS)


def call_log_on(path: StrPath) -> None:
    """Switches the call log on, into ``path`` (setLogginOn). The library starts with it on, in
    fmlog.txt of the current folder; every open empties it."""
    library().setLogginOn(_arguments.path(path, "call_log_on(): path"))


def call_log_off() -> None:
    """Switches the call log off (setLogginOff)."""
    library().setLogginOff()


def raw_log_on(path: StrPath) -> None:
    """Empties ``path`` and records in it every byte sent and received, in hexadecimal
    (setRawLogginOn)."""
    library().setRawLogginOn(_arguments.path(path, "raw_log_on(): path"))


def raw_log_off() -> None:
    """Switches the raw byte log off (seRawLogginOff)."""
    library().seRawLogginOff()


def library_version() -> int:
    """The library's version number (getVersion): 106."""
    return int(library().getVersion())
