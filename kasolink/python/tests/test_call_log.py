"""The receipt of the C example host (kasolink-example-receipt) made from Python leaves the same
call log and the same raw byte log, byte for byte: every argument crosses ctypes as the C
program passes it (doubles, VAT letters, Windows-1250 names, rows)."""
import subprocess

import pytest

import kasolink
from conftest import build_program
from fixed_device import FixedDevice

# Answers with Windows-1250 letters and a 0x00, the journal longer than one block.
LAST_RECEIPT = b"RECEIPT No. 000001\nChl\xe9b \x9eitn\xfd   2.49 A\nTOTAL EUR 6.07\n"
JOURNAL = (LAST_RECEIPT + b"\x00") * 6


@pytest.fixture
def device():
    fixed = FixedDevice({0x93: LAST_RECEIPT, 0x9F: JOURNAL})
    yield fixed
    fixed.stop()


def python_receipt(address):
    """kasolink/examples/receipt.c, call for call."""
    with kasolink.Printer(address) as printer:
        printer.selling_day_begin(0)
        with printer.receipt(cancel_description="zruseno") as receipt:
            receipt.item_sale("Chléb žitný", 2.49, "A", 1.0, 2.49, "ks")
            receipt.item_sale("Mleko 1 l", 1.78, "B", 2.0, 0.89, "ks")
            receipt.item_sale("Jablka", 2.00, "C", 1.25, 1.60, "kg")
            receipt.item_discount("Sleva 10 %", 0, 10.0, " ")
            receipt.payment(2, 4.00, 0.0, 0.0, "Karta")
            receipt.payment(1, 2.07, 5.00, 0.0, "Hotovost")
        last = printer.get_last_paragon_result_object()
        journal = printer.get_journal_result_object()
    return last, journal


def test_python_receipt_logs_what_the_c_example_logs(device, tmp_path):
    example = build_program("KASOLINK_EXAMPLE", "kasolink-example-receipt")
    c_log, c_raw = tmp_path / "c.log", tmp_path / "c.raw"
    run = subprocess.run([example, "--log", str(c_log), "--raw-log", str(c_raw), device.address],
                         capture_output=True, timeout=60)
    assert run.returncode == 0, run.stdout + run.stderr
    c_commands = list(device.commands)

    py_log, py_raw = tmp_path / "py.log", tmp_path / "py.raw"
    kasolink.call_log_on(py_log)
    kasolink.raw_log_on(py_raw)
    try:
        last, journal = python_receipt(device.address)
    finally:
        kasolink.raw_log_off()
    assert device.commands[len(c_commands):] == c_commands

    assert py_log.read_bytes() == c_log.read_bytes()
    assert py_raw.read_bytes() == c_raw.read_bytes()
    assert c_log.read_bytes().count(b"\n") > 10, "the C example's log holds the whole receipt"
    # And the answers came back whole, as text.
    assert last == LAST_RECEIPT.decode("cp1250")
    assert journal == JOURNAL.decode("cp1250")
