"""A logo drawn here, written as a one-bit bitmap, prepared and loaded onto the simulator's paper;
bitmaps the library cannot take are LinkErrors."""
import struct

import pytest

import kasolink

LOGO = ["################",
        "#..............#",
        "#.##.##..##.##.#",
        "#..............#",
        "################"]


def bitmap(rows, bits_per_pixel=1):
    """A Windows bitmap (BITMAPINFOHEADER, bottom-up) of '#' dark and '.' light pixels; other bit
    depths are all white."""
    width, height = len(rows[0]), len(rows)
    stride = ((width * bits_per_pixel + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray(stride if bits_per_pixel == 1 else b"\xff" * stride)
        if bits_per_pixel == 1:
            for x, pixel in enumerate(row):
                if pixel == ".":  # palette entry 1, white
                    line[x // 8] |= 0x80 >> (x % 8)
        pixels += line
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0]) if bits_per_pixel == 1 else b""
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits_per_pixel, 0, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels


def test_logo_is_loaded_and_printed(sim, printer, tmp_path, capfd):
    path = tmp_path / "logo ž.bmp"
    path.write_bytes(bitmap(LOGO))
    printer.prepare_graphic_header(1, path)
    assert capfd.readouterr().out == f"Path: {path}\nOK\n"
    printer.load_ghnv(1, 0, 0, 0, 0, 0, 0, 1)
    assert sim.wait_for_paper("[logo NV 1]"), sim.paper
    assert sim.wait_for_paper("# ## ##  ## ## #"), sim.paper


@pytest.mark.parametrize("content, code", [
    (bitmap(LOGO, bits_per_pixel=24), kasolink.ERR_BITMAP_FORMAT),
    (b"not a bitmap", kasolink.ERR_LINK),
    (None, kasolink.ERR_LINK),
])
def test_bitmaps_the_library_cannot_take(printer, tmp_path, content, code):
    path = tmp_path / "picture.bmp"
    if content is not None:
        path.write_bytes(content)
    with pytest.raises(kasolink.LinkError) as raised:
        printer.prepare_graphic_header(1, path)
    assert raised.value.code == code


def test_qr_code_is_printed(sim, printer):
    printer.set_qr_parm(2, 4, 1, 0, 0)
    printer.print_qr_code("https://kasolink.example/r/1")
    assert sim.wait_for_paper("[QR code]"), sim.paper
    assert sim.wait_for_paper("https://kasolink.example/r/1"), sim.paper
