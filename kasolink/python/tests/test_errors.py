"""Failures raise: the device's refusals as DeviceError, the library's codes as LinkError, wrong
values before anything is sent; one link per process is kept apart from a second Printer."""
import pytest

import kasolink


def test_refusal_is_a_device_error(start_sim):
    sim = start_sim("--refuse", "0x24:55")
    with kasolink.Printer(sim.address) as printer:
        printer.selling_day_begin(0)
        printer.paragon_begin(1, 0, 0, 0, 0, 0)
        with pytest.raises(kasolink.DeviceError) as raised:
            printer.item_sale(2, "Jablka", 2.00, "C", 1.25, 1.60, "kg")
    error = raised.value
    assert (error.code, error.export) == (55, "itemSale")
    assert isinstance(error, kasolink.KasolinkError) and not isinstance(error, kasolink.LinkError)
    assert str(error) == "item_sale() [itemSale]: the device refused the command with code 55"


def test_failed_variable_read_raises_in_both_forms(start_sim):
    sim = start_sim("--refuse", "0x92:40")
    with kasolink.Printer(sim.address) as printer:
        with pytest.raises(kasolink.DeviceError) as raised:
            printer.get_variable("DATE")
        assert raised.value.code == 40
        # The text form loses the code: the library answers "Error".
        with pytest.raises(kasolink.KasolinkError) as raised:
            printer.get_variable_str("DATE")
        assert raised.value.code is None and raised.value.export == "getVariableStr"


def test_dead_port_is_a_link_error_and_a_later_open_works(start_sim):
    dead = start_sim()
    address = dead.address
    dead.stop()
    with pytest.raises(kasolink.LinkError) as raised:
        kasolink.Printer(address)
    assert (raised.value.code, raised.value.export) == (kasolink.ERR_OPEN, "openFM")
    assert address in str(raised.value)
    # The failed open left no link behind that would refuse the next one.
    with kasolink.Printer(start_sim().address) as printer:
        printer.selling_day_begin(0)


def test_device_that_hangs_up_gives_a_link_error(start_sim):
    sim = start_sim("--hangup-after", "1")
    with kasolink.Printer(sim.address) as printer:
        printer.selling_day_begin(0)
        with pytest.raises(kasolink.LinkError) as raised:
            printer.paragon_begin(1, 0, 0, 0, 0, 0)
    assert raised.value.code == kasolink.ERR_LINK
    assert "KASOLINK_ERR_LINK -10201" in str(raised.value)


def test_one_link_per_process(start_sim, call_log):
    first, second = start_sim(), start_sim()
    with kasolink.Printer(first.address) as printer:
        with pytest.raises(kasolink.LinkError, match="one link per process"):
            kasolink.Printer(second.address)
        printer.print_announcement(1, "still the first printer")
        assert first.wait_for_paper("still the first printer"), first.paper
    assert printer.closed
    log = call_log.read_text("cp1250")
    with pytest.raises(kasolink.LinkError) as raised:
        printer.selling_day_begin(0)
    assert raised.value.code == kasolink.ERR_NOT_READY
    assert call_log.read_text("cp1250") == log, "a closed printer calls nothing"
    with kasolink.Printer(second.address):
        pass


@pytest.mark.parametrize("call, error, message", [
    (lambda p: p.item_sale(2, "Čaj ✓", 1.0, "A", 1.0, 1.0, "ks"), kasolink.TextEncodingError,
     "item_sale(): commodity_name: '✓' (U+2713) at position 4"),
    (lambda p: p.item_sale(2, "Čaj", 1.0, "AB", 1.0, 1.0, "ks"), ValueError, "vat: expected one character"),
    (lambda p: p.item_sale(2, "Ča\0j", 1.0, "A", 1.0, 1.0, "ks"), ValueError, "cannot hold the character NUL"),
    (lambda p: p.item_sale(2**31, "Čaj", 1.0, "A", 1.0, 1.0, "ks"), ValueError, "row: 2147483648 is outside"),
    (lambda p: p.item_sale(2, "Čaj", "1.00", "A", 1.0, 1.0, "ks"), TypeError, "total_price: expected a number"),
    (lambda p: p.set_smtp("S", "127.0.0.1", 70000, "/tmp"), ValueError, "port: 70000 is outside -32768..32767"),
    (lambda p: p.set_v48("", 256), ValueError, "v48: 256 is outside 0..255"),
    (lambda p: p.print_graphic(0, 1, "not bytes"), TypeError, "image_data: expected bytes"),
])
def test_wrong_values_fail_before_anything_is_sent(printer, call_log, call, error, message):
    before = call_log.read_bytes()
    with pytest.raises(error) as raised:
        call(printer)
    assert message in str(raised.value)
    assert call_log.read_bytes() == before


def test_encoding_error_is_a_unicode_encode_error(printer):
    with pytest.raises(UnicodeEncodeError) as raised:
        printer.print_announcement(1, "日本")
    assert raised.value.start == 0 and raised.value.object == "日本"
    assert "Windows-1250" in str(raised.value)
