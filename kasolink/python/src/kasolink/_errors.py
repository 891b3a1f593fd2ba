"""The exceptions of the package: every failure of an export is raised, never returned."""
from __future__ import annotations

from typing import Dict, Optional

from ._commands import CODES, COMMANDS

# The library's codes by value (KASOLINK_ERR_TIMEOUT -> -10202) and their descriptions.
CODE_NAMES: Dict[int, str] = {value: name for name, value, _ in CODES}
CODE_MESSAGES: Dict[int, str] = {value: message for _, value, message in CODES}
# The method of each command export, named in the messages.
METHODS: Dict[str, str] = {export: plan[0] for export, plan in COMMANDS.items()}


class KasolinkError(Exception):
    """A call of the library failed. ``code`` is its return code, ``export`` the C function."""

    def __init__(self, code: Optional[int], message: str, export: Optional[str] = None) -> None:
        super().__init__(code, message, export)
        self.code = code
        self.message = message
        self.export = export

    def __str__(self) -> str:
        method = METHODS.get(self.export or "")
        where = f"{method}() [{self.export}]: " if method else f"{self.export}: " if self.export else ""
        return where + self.message


class DeviceError(KasolinkError):
    """The device refused the command with its own code (1..255)."""


class LinkError(KasolinkError):
    """The library or the link failed (a negative KASOLINK_ERR_* code)."""


class TextEncodingError(UnicodeEncodeError):
    """A text holds a character that Windows-1250, the printer's character set, cannot carry."""

    def __init__(self, cause: UnicodeEncodeError, where: str) -> None:
        super().__init__(cause.encoding, cause.object, cause.start, cause.end, cause.reason)
        self.where = where

    def __str__(self) -> str:
        bad = self.object[self.start:self.end]
        shown = ", ".join(f"{c!r} (U+{ord(c):04X})" for c in bad)
        return (f"{self.where}: {shown} at position {self.start} of {self.object!r} cannot be sent: "
                "the printer's texts are Windows-1250")


def error_for(code: int, export: str) -> KasolinkError:
    """The exception for a nonzero return code of ``export``."""
    if 1 <= code <= 255:
        message = f"the device refused the command with code {code}"
        if code in CODE_MESSAGES:  # 64: also the serial link's silent-device code
            message += f" (on a serial link: {CODE_MESSAGES[code]})"
        return DeviceError(code, message, export)
    message = CODE_MESSAGES.get(code, "the library failed with a code it does not document")
    name = CODE_NAMES.get(code)
    return LinkError(code, f"{message} ({name} {code})" if name else f"{message} ({code})", export)
