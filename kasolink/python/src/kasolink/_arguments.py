"""Python values to the C arguments of the exports, and answers back to Python.

Every check names the method and the argument, so that a wrong value fails in Python with a clear
message instead of reaching the device cut or wrapped (ctypes truncates an int that does not fit).
"""
from __future__ import annotations

import decimal
import numbers
import operator
import os
from typing import Any, Callable, Dict, Tuple

from ._errors import TextEncodingError

ENCODING = "cp1250"  # the library's texts: Windows-1250

INT_RANGE = (-2**31, 2**31 - 1)
SHORT_RANGE = (-2**15, 2**15 - 1)


def integer(value: Any, where: str, bounds: Tuple[int, int] = INT_RANGE) -> int:
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{where}: expected an int, got {type(value).__name__}") from None
    if not bounds[0] <= number <= bounds[1]:
        raise ValueError(f"{where}: {number} is outside {bounds[0]}..{bounds[1]}")
    return number


def real(value: Any, where: str) -> float:
    if not isinstance(value, (numbers.Real, decimal.Decimal)):
        raise TypeError(f"{where}: expected a number, got {type(value).__name__}")
    return float(value)


def flag(value: Any, where: str) -> bool:
    return integer(value, where) != 0


def text(value: Any, where: str) -> bytes:
    """A text as Windows-1250 bytes; bytes are taken as they are."""
    if isinstance(value, str):
        try:
            encoded = value.encode(ENCODING)
        except UnicodeEncodeError as error:
            raise TextEncodingError(error, where) from None
    elif isinstance(value, (bytes, bytearray, memoryview)):
        encoded = bytes(value)
    else:
        raise TypeError(f"{where}: expected a str, got {type(value).__name__}")
    if b"\0" in encoded:
        raise ValueError(f"{where}: a text cannot hold the character NUL (the library would cut it there)")
    return encoded


def character(value: Any, where: str) -> bytes:
    """A one-character code (a VAT letter, a type) as its byte."""
    encoded = text(value, where) if isinstance(value, str) else value
    if not isinstance(encoded, (bytes, bytearray)) or len(encoded) != 1:
        raise ValueError(f"{where}: expected one character, got {value!r}")
    return bytes(encoded)


def byte(value: Any, where: str) -> bytes:
    return bytes([integer(value, where, (0, 255))])


def path(value: Any, where: str) -> bytes:
    """A file of the host, in the file system's encoding."""
    try:
        encoded = os.fsencode(value)
    except TypeError:
        raise TypeError(f"{where}: expected a path, got {type(value).__name__}") from None
    if b"\0" in encoded:
        raise ValueError(f"{where}: a path cannot hold the character NUL")
    return encoded


def data(value: Any, where: str) -> bytes:
    if not isinstance(value, (bytes, bytearray, memoryview)):
        raise TypeError(f"{where}: expected bytes, got {type(value).__name__}")
    return bytes(value)


# Argument kind of a command export (gen_commands.py) -> converter.
CONVERTERS: Dict[str, Callable[[Any, str], Any]] = {
    "int": integer,
    "short": lambda value, where: integer(value, where, SHORT_RANGE),
    "double": real,
    "bool": flag,
    "char": character,
    "byte": byte,
    "text": text,
    "path": path,
    "data": data,
}


def decode(answer: bytes) -> str:
    """An answer of the device as text (Windows-1250; a byte the code page lacks becomes U+FFFD)."""
    return answer.decode(ENCODING, "replace")
