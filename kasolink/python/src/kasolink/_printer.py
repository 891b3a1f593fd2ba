"""Printer: one open link to a fiscal printer, with every command export as a method."""
from __future__ import annotations

import ctypes
import os
import tempfile
import threading
from typing import Any, Iterator, List, Optional, Union

from . import _arguments
from ._commands import ERR_BUFFER_TOO_SMALL, ERR_NOT_READY, ERR_OPEN, COMMANDS, Commands, StrPath
from ._errors import CODE_MESSAGES, KasolinkError, LinkError, error_for
from ._library import library
from ._receipt import Receipt

# Buffers of the reading exports: the first try (small, since a fresh buffer costs its size in
# time: a 1 MiB one made every small read take milliseconds), then 16 times larger up to one that
# holds any answer the library keeps in memory (it refuses answers above 16 MiB).
FIRST_BUFFER = 64 << 10
GROWTH = 16
LAST_BUFFER = (16 << 20) + 1

ANSWER_KINDS = {"raw_buffer", "counted_buffer", "char_buffer", "result", "spaced_result"}

# The library holds one link per process: the open Printer, guarded while it opens and closes.
_open_lock = threading.Lock()
_open_printer: Optional["Printer"] = None


class Printer(Commands):
    """A link to a fiscal printer, opened at once and closed by ``close()`` or at the end of a
    ``with`` block.

    ``port`` is ``host[:port]`` for TCP (port 64000 when omitted), ``COMn`` or a ``/dev/...`` path
    for a serial port. ``baud`` (57600 or 115200) or ``stop_bits`` (1, 2, or 15 for one and a half)
    open a serial port with that setting. ``device`` is the device number every command is sent
    to (0..255).

    The library holds one link per process: opening a second Printer while one is open raises
    LinkError instead of silently taking the first one's link away. Commands may be called from
    several threads; the library serialises them, each holding the link for its whole exchange
    (it does not keep the commands of one receipt together). Opening, closing, ``raw_read``,
    ``raw_write``, ``set_tcp_timeout`` and ``auto_two_line_item`` must not run while a command
    runs.
    """

    def __init__(self, port: str, *, baud: Optional[int] = None, stop_bits: Optional[int] = None,
                 device: int = 1) -> None:
        global _open_printer
        self._port = port
        self._device = _arguments.integer(device, "Printer(): device", (0, 255))
        self._closed = True
        if baud is not None and stop_bits is not None:
            raise ValueError("Printer(): the library opens a serial port with a baud rate or with "
                             "stop bits, not both")
        name = _arguments.path(port, "Printer(): port")
        lib = library()
        with _open_lock:
            if _open_printer is not None:
                raise LinkError(ERR_OPEN, f"{_open_printer!r} is still open: the library holds "
                                "one link per process, close it first", "openFM")
            if baud is not None:
                export, rc = "openFMBaud", lib.openFMBaud(name, _arguments.integer(baud, "Printer(): baud"))
            elif stop_bits is not None:
                export = "openFMStopBit"
                rc = lib.openFMStopBit(name, _arguments.integer(stop_bits, "Printer(): stop_bits"))
            else:
                export, rc = "openFM", lib.openFM(name)
            if rc != 0:
                lib.closeFM()  # a failed open leaves the closed link installed
                raise LinkError(rc, f"cannot open {port!r}: {CODE_MESSAGES.get(rc, 'failed')} ({rc})", export)
            self._closed = False
            _open_printer = self

    def __repr__(self) -> str:
        state = "closed" if self._closed else "open"
        return f"<kasolink.Printer {self._port!r} device {self._device} {state}>"

    def __enter__(self) -> "Printer":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    @property
    def port(self) -> str:
        return self._port

    @property
    def device(self) -> int:
        return self._device

    @property
    def closed(self) -> bool:
        return self._closed

    def close(self) -> None:
        """Closes the link (closeFM). Closing twice does nothing."""
        global _open_printer
        with _open_lock:
            if _open_printer is self:
                library().closeFM()
                _open_printer = None
            self._closed = True

    def _require_open(self, export: str) -> ctypes.CDLL:
        if self._closed:
            raise LinkError(ERR_NOT_READY, "the printer is closed", export)
        return library()

    # ---- the generated methods' one way into the library ------------------------------------

    def _call(self, export: str, *values: Any, size: Optional[int] = None) -> Any:
        method, kinds, output = COMMANDS[export]
        lib = self._require_open(export)
        function = getattr(lib, export)
        arguments: List[Any] = [self._device]
        answer_kind, answer_at = None, 0
        given = iter(values)
        for kind, name in kinds:
            if kind in ANSWER_KINDS:
                answer_kind, answer_at = kind, len(arguments)
            else:
                arguments.append(_arguments.CONVERTERS[kind](next(given), f"{method}(): {name}"))
        if answer_kind is None:
            result = function(*arguments)
            if output == "text":  # getVariableStr: the text, or "Error" with the code lost
                if result == b"Error":
                    raise KasolinkError(None, 'the library answered "Error", the failure\'s code is '
                                        "lost in this form (get_variable reports it)", export)
                return _arguments.decode(result)
            if result != 0:
                raise error_for(result, export)
            return None
        if size is not None:
            size = _arguments.integer(size, f"{method}(): size", (0, 2**31 - 1))
        answer = self._read(function, export, arguments, answer_kind, answer_at, size)
        return answer if output == "bytes" else _arguments.decode(answer)

    def _read(self, function: Any, export: str, arguments: List[Any], kind: str, at: int,
              fixed_size: Optional[int]) -> bytes:
        """Runs a reading export with a buffer or a result object, growing the buffer when the
        answer did not fit (unless the caller fixed the raw copy's size)."""
        if kind in ("result", "spaced_result"):
            lib = library()
            result = lib.createResultObject()
            if not result:
                raise MemoryError(f"{export}: createResultObject failed")
            try:
                rc = function(*arguments[:at], result, *arguments[at:])
                if rc != 0:
                    raise error_for(rc, export)
                answer = ctypes.string_at(lib.getResultObjectString(result),
                                          lib.getResultObjectLength(result))
            finally:
                lib.destroyResultObject(result)
            # The spaced form appends one 0x00 to the answer.
            return answer[:-1] if kind == "spaced_result" and answer.endswith(b"\0") else answer
        size = FIRST_BUFFER if fixed_size is None else fixed_size
        while True:
            # One byte more than the library is told of: a 0x00 after a text that fills the buffer.
            buffer = ctypes.create_string_buffer(size + 1)
            count = ctypes.c_int(0)
            extra = (buffer, size, ctypes.byref(count)) if kind == "counted_buffer" else (buffer, size)
            rc = function(*arguments[:at], *extra, *arguments[at:])
            text = ctypes.string_at(buffer) if rc == 0 and kind == "char_buffer" else b""
            # A text that fills the whole buffer may have been cut: that too needs a larger one.
            too_small = rc == ERR_BUFFER_TOO_SMALL or len(text) == size
            if too_small and size < LAST_BUFFER and fixed_size is None:
                # The counted form tells the answer's length.
                exact = kind == "counted_buffer" and count.value > size
                size = count.value if exact else min(size * GROWTH, LAST_BUFFER)
                continue
            if rc != 0:
                raise error_for(rc, export)
            if kind == "char_buffer":
                return text
            if kind == "counted_buffer":
                return ctypes.string_at(buffer, count.value)
            if fixed_size is not None:
                return ctypes.string_at(buffer, fixed_size)
            # A raw copy does not report its length: the 0x00 bytes after the answer cannot be
            # told from the answer's own trailing 0x00 bytes, which are lost with them.
            return ctypes.string_at(buffer, size).rstrip(b"\0")

    # ---- the link, the logo stores and the two-line flag ----------------------------------------

    def set_tcp_timeout(self, timeout_ms: int) -> None:
        """Stores a time-out in milliseconds in the link (setTcpTimeout; not consulted by the TCP
        waits)."""
        lib = self._require_open("setTcpTimeout")
        lib.setTcpTimeout(_arguments.integer(timeout_ms, "set_tcp_timeout(): timeout_ms"))

    def raw_read(self, count: int, timeout_ms: int) -> bytes:
        """Reads up to ``count`` bytes, each with a wait of ``timeout_ms`` ms (rawRead): no lock,
        no log, no conversion. Returns the bytes read (fewer when the wait expired)."""
        lib = self._require_open("rawRead")
        count = _arguments.integer(count, "raw_read(): count", (0, 2**31 - 1))
        buffer = ctypes.create_string_buffer(max(count, 1))
        got = lib.rawRead(buffer, count, _arguments.integer(timeout_ms, "raw_read(): timeout_ms"))
        if got < 0:
            raise error_for(got, "rawRead")
        return buffer.raw[:got]

    def raw_write(self, data: bytes) -> int:
        """Sends the bytes as they are, without a check byte (rawWrite): no lock, no log. Returns
        the number of bytes written."""
        lib = self._require_open("rawWrite")
        payload = _arguments.data(data, "raw_write(): data")
        written = lib.rawWrite(payload, len(payload))
        if written < 0:
            raise error_for(written, "rawWrite")
        return written

    def prepare_graphic_header(self, image_index: int, path: StrPath, *, inverse: bool = False) -> None:
        """Reads a one-bit-per-pixel Windows bitmap file and keeps it, converted, in the link under
        ``image_index`` for the load_gh* methods (prepareGraphicHeader, or
        prepareGraphicHeader_inverse with ``inverse``: dark and light swapped). Nothing is sent.
        The library writes "Path: <file>" and "OK" to standard output."""
        export = "prepareGraphicHeader_inverse" if inverse else "prepareGraphicHeader"
        lib = self._require_open(export)
        index = _arguments.integer(image_index, "prepare_graphic_header(): image_index")
        name = _arguments.path(path, "prepare_graphic_header(): path")
        rc = lib.prepareGraphicHeader_inverse(index, name, 1) if inverse else lib.prepareGraphicHeader(index, name)
        if rc != 0:
            raise error_for(rc, export)

    @property
    def auto_two_line_item(self) -> bool:
        """Whether item names are widened with blanks to 40 characters (isAutoTwoLineItem /
        setAutoTwoLineItem); off on a new link."""
        return bool(self._require_open("isAutoTwoLineItem").isAutoTwoLineItem())

    @auto_two_line_item.setter
    def auto_two_line_item(self, on: bool) -> None:
        self._require_open("setAutoTwoLineItem").setAutoTwoLineItem(1 if on else 0)

    # ---- conveniences -----------------------------------------------------------------------

    def receipt(self, *, sale_type: int = 0, comm_type: int = 0, paragon_type: int = 0,
                recapitulation: int = 0, graphics_header: int = 0, first_row: int = 1,
                cancel_description: str = "") -> Receipt:
        """Begins a receipt (paragon_begin on ``first_row``) for a ``with`` block.

        The receipt's methods (item_sale, payment, ...) take no row: each gets the next one. When
        the block ends the receipt is closed and printed (paragon_end on the next row, unless
        ``end()`` was called); when the block raises, or the close is refused, the receipt is
        cancelled (destroy_paragon with ``cancel_description``) and the exception goes on.
        """
        receipt = Receipt(self, first_row, cancel_description)
        self.paragon_begin(receipt._take_row(), sale_type, comm_type, paragon_type, recapitulation,
                           graphics_header)
        return receipt

    def iter_journal(self, *, chunk_size: int = 1 << 16, binary: bool = False) -> Iterator[Union[str, bytes]]:
        """The whole journal in chunks of ``chunk_size`` bytes (text, or bytes with ``binary``), for
        a journal too large to hold in memory: the library writes it to a private temporary file
        block by block (get_journal_str_tofile), which is read back piece by piece and removed.

            with open("journal.txt", "w", encoding="utf-8") as out:
                for chunk in printer.iter_journal():
                    out.write(chunk)
        """
        chunk_size = _arguments.integer(chunk_size, "iter_journal(): chunk_size", (1, 2**31 - 1))
        with tempfile.TemporaryDirectory(prefix="kasolink-journal-") as folder:
            path = os.path.join(folder, "journal")
            self.get_journal_str_tofile(path)
            with open(path, "rb") as journal:
                for chunk in iter(lambda: journal.read(chunk_size), b""):
                    yield chunk if binary else _arguments.decode(chunk)

