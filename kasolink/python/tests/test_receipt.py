"""A receipt printed through the package on the real simulator, read back in every form, and the
receipt context's cancel when the block raises or the close is refused."""
import pytest

import kasolink

BREAD = "Chléb žitný"


def sell(receipt):
    receipt.item_sale(BREAD, 2.49, "A", 1.0, 2.49, "ks")
    receipt.item_sale("Mleko 1 l", 1.78, "B", 2.0, 0.89, "ks")
    receipt.item_sale("Jablka", 2.00, "C", 1.25, 1.60, "kg")
    receipt.item_discount("Sleva 10 %", 0, 10.0, " ")
    receipt.payment(2, 4.00, 0.0, 0.0, "Karta")
    receipt.payment(1, 2.07, 5.00, 0.0, "Hotovost")


def amount_after(text, label):
    line = next(line for line in text.splitlines() if line.startswith(label))
    return line.split()[-1]


def test_receipt_is_printed_and_read_back(sim, printer, call_log):
    printer.selling_day_begin(0)
    with printer.receipt() as receipt:
        sell(receipt)
        assert receipt.row == 8
    assert sim.wait_for_paper("Receipt ID"), sim.paper
    assert amount_after(sim.paper, "TOTAL EUR") == "6.07"

    last = printer.get_last_paragon_result_object()
    assert isinstance(last, str)
    assert BREAD in last, "Windows-1250 on the wire, str again in Python"
    assert amount_after(last, "TOTAL EUR") == "6.07"
    assert amount_after(last, "CHANGE") == "2.93"
    # The buffer form, sized by the package, gives the same text.
    assert printer.get_last_paragon() == last
    # The rows were counted: begin 1, six lines 2..7, end 8.
    log = call_log.read_bytes().decode("cp1250")
    assert "paragonBegin Device 1, row 1," in log
    assert "payment device 1, row 7, paymentNumber 1, total 2.07" in log
    assert "paragonEnd Device 1, row 8, graphics header 0" in log


def test_receipt_is_cancelled_when_the_block_raises(sim, printer):
    printer.selling_day_begin(0)
    with pytest.raises(ZeroDivisionError):
        with printer.receipt(cancel_description="zruseno") as receipt:
            receipt.item_sale(BREAD, 2.49, "A", 1.0, 2.49, "ks")
            1 / 0
    assert sim.wait_for_paper("CANCELLED: zruseno"), sim.paper
    # The device has no receipt open any more: the next one goes through.
    with printer.receipt() as receipt:
        receipt.item_sale("Mleko 1 l", 0.89, "B", 1.0, 0.89, "ks")
        receipt.payment(1, 0.89, 0.0, 0.0, "Hotovost")
    assert sim.wait_for_paper("Receipt ID: 0001-0002"), sim.paper


def test_refused_close_raises_device_error_and_cancels(start_sim):
    sim = start_sim("--refuse", "0x22:77")
    with kasolink.Printer(sim.address) as printer:
        printer.selling_day_begin(0)
        with pytest.raises(kasolink.DeviceError) as raised:
            with printer.receipt(cancel_description="zruseno") as receipt:
                sell(receipt)
        assert raised.value.code == 77
        assert raised.value.export == "paragonEnd"
        assert isinstance(raised.value, kasolink.KasolinkError)
        assert "paragon_end() [paragonEnd]: the device refused the command with code 77" == str(raised.value)
        assert sim.wait_for_paper("CANCELLED: zruseno"), sim.paper


def test_receipt_ended_inside_the_block_is_not_ended_again(sim, printer, call_log):
    printer.selling_day_begin(0)
    with printer.receipt() as receipt:
        receipt.item_sale("Jablka", 1.60, "C", 1.0, 1.60, "kg")
        receipt.payment(1, 1.60, 0.0, 0.0, "Hotovost")
        receipt.end()
        with pytest.raises(RuntimeError):
            receipt.item_sale("Jablka", 1.60, "C", 1.0, 1.60, "kg")
    assert call_log.read_text("cp1250").count("paragonEnd") == 1


def test_receipt_over_a_serial_link(start_sim):
    """The simulator's pseudo-terminal opened as a serial port, at a chosen baud rate and with two
    stop bits: the texts travel in code page 852 and come back as the same str."""
    sim = start_sim("--pty")
    for number, options in enumerate(({"baud": 115200}, {"stop_bits": 2})):
        with kasolink.Printer(sim.pty, **options) as printer:
            if number == 0:
                printer.selling_day_begin(0)
            with printer.receipt() as receipt:
                receipt.item_sale(BREAD, 2.49, "A", 1.0, 2.49, "ks")
                receipt.payment(1, 2.49, 0.0, 0.0, "Hotovost")
            assert BREAD in printer.get_last_paragon_result_object()
    assert sim.paper.count(BREAD) == 2, sim.paper
    with pytest.raises(ValueError, match="not both"):
        kasolink.Printer(sim.pty, baud=57600, stop_bits=2)
