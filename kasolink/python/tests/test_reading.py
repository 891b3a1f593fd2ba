"""The reading exports on the real simulator: a journal read to a file and streamed, every output
form giving the same answer, and buffers the package sizes and grows itself."""
import pytest

import kasolink
from kasolink import _printer


@pytest.fixture
def day(sim, printer):
    """A selling day of two receipts."""
    printer.selling_day_begin(0)
    for name in ("Chléb žitný", "Mleko 1 l"):
        with printer.receipt() as receipt:
            receipt.item_sale(name, 1.50, "A", 1.0, 1.50, "ks")
            receipt.payment(1, 1.50, 0.0, 0.0, "Hotovost")
    return printer


def test_journal_to_a_file_and_streamed(day, tmp_path):
    path = tmp_path / "journal.txt"
    assert day.get_journal_str_tofile(path) is None
    saved = path.read_bytes()
    assert saved.count(b"Receipt ID") == 2
    assert "Chléb žitný".encode("cp1250") in saved, "the file holds the device's bytes"
    assert "".join(day.iter_journal(chunk_size=100)) == saved.decode("cp1250")
    chunks = list(day.iter_journal(chunk_size=100, binary=True))
    assert b"".join(chunks) == saved
    assert max(len(c) for c in chunks) == 100
    # The temporary file is gone once the journal has been read.
    assert not list(tmp_path.glob("kasolink-journal-*"))


def test_every_form_of_the_journal_gives_the_same_answer(day):
    whole = day.get_journal_result_object()
    assert whole.count("Receipt ID") == 2
    assert day.get_journal() == whole
    assert day.get_journal_str_count() == whole
    rows = day.get_journal_struct_z_result_object(1, 9)
    assert rows.startswith("HEAD")
    assert day.get_journal_struct_z(1, 9) == rows.rstrip("\0")
    # The spaced forms show the rows' 0x00 separators as blanks.
    spaced = day.get_journal_struct_d_result_object("P", "", "")
    assert "\0" not in spaced and "HEAD" in spaced
    assert day.get_journal_struct_d("P", "", "") == spaced


def test_buffers_grow_until_the_answer_fits(day, monkeypatch, call_log):
    expected = {
        "journal": day.get_journal_result_object(),
        "last": day.get_last_paragon_result_object(),
        "rows": day.get_journal_struct_d_result_object("P", "", ""),
        "ids": day.get_paragon_ids_result_object("P", "2"),
    }
    monkeypatch.setattr(_printer, "FIRST_BUFFER", 16)
    got = {
        "journal": day.get_journal(),                     # raw copy
        "counted": day.get_journal_str_count(),          # raw copy with the length
        "last": day.get_last_paragon(),                   # spaced copy, unterminated
        "rows": day.get_journal_struct_d("P", "", ""),   # spaced copy, terminated
        "ids": day.get_paragon_ids("P", "2"),             # text copy
    }
    assert got.pop("counted") == expected["journal"]
    assert got == expected
    assert len(expected["journal"]) > 16 and len(expected["ids"]) > 16


def test_binary_answers_are_bytes_and_sized_by_request(printer, tmp_path):
    page = printer.get_bckp("", 0)
    assert isinstance(page, bytes) and page.startswith(b"kasolink-sim-state")
    printer.save_bckp("", 0, tmp_path / "page0")
    assert (tmp_path / "page0").read_bytes() == page
    # The 512-byte block, 0x00-filled: whole when its size is given, trimmed when not.
    block = printer.get_rammp("", size=512)
    assert len(block) == 512 and block.startswith(b"RAMMP\n") and block.endswith(b"\0")
    assert printer.get_rammp("") == block.rstrip(b"\0")
    with pytest.raises(kasolink.LinkError) as raised:
        printer.get_rammp("", size=100)
    assert raised.value.code == kasolink.ERR_BUFFER_TOO_SMALL


def test_variables_are_text(printer):
    assert printer.get_variable("DATE") == printer.get_variable_str("DATE")
    assert printer.get_variable_result_object("DATE") == printer.get_variable("DATE")
    assert len(printer.get_variable("DATE")) == len("DD.MM.YYYY")
