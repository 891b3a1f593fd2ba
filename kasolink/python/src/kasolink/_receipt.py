"""Receipt: an open receipt whose lines are numbered by themselves, closed or cancelled at the end
of its ``with`` block (Printer.receipt())."""
from __future__ import annotations

from types import TracebackType
from typing import TYPE_CHECKING, Optional, Type

from ._commands import ReceiptCommands
from ._errors import KasolinkError

if TYPE_CHECKING:
    from ._printer import Printer


class Receipt(ReceiptCommands):
    """The receipt begun by Printer.receipt(). ``row`` is the row the next line gets."""

    def __init__(self, printer: "Printer", first_row: int, cancel_description: str) -> None:
        self._printer = printer
        self.row = first_row
        self._cancel_description = cancel_description
        self._finished = False

    def _take_row(self) -> int:
        if self._finished:
            raise RuntimeError("the receipt is already closed or cancelled")
        row = self.row
        self.row += 1
        return row

    def end(self, graphics_header: int = 0) -> None:
        """Closes and prints the receipt now (paragon_end on the next row)."""
        if self._finished:
            raise RuntimeError("the receipt is already closed or cancelled")
        self._printer.paragon_end(self.row, graphics_header)
        self._finished = True

    def cancel(self, description: Optional[str] = None) -> None:
        """Cancels the receipt now (destroy_paragon on the next row)."""
        if self._finished:
            raise RuntimeError("the receipt is already closed or cancelled")
        text = self._cancel_description if description is None else description
        self._printer.destroy_paragon(self.row, text)
        self._finished = True

    def __enter__(self) -> "Receipt":
        return self

    def __exit__(self, kind: Optional[Type[BaseException]], error: Optional[BaseException],
                 trace: Optional[TracebackType]) -> None:
        if self._finished:
            return
        if error is None:
            try:
                self.end()
            except KasolinkError as refused:
                self._cancel_after(refused)
                raise
        else:
            self._cancel_after(error)

    def _cancel_after(self, error: BaseException) -> None:
        """Cancels the receipt after ``error``; a failing cancel is noted on that error."""
        try:
            self.cancel()
        except KasolinkError as failure:
            note = getattr(error, "add_note", None)
            if note:
                note(f"the receipt could not be cancelled either: {failure}")
