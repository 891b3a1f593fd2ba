"""Every command export of kasolink.h is a method of Printer, and nothing else is: read from the
header here on its own (not with the generator), and the checked-in generated module is what the
generator makes of the header today."""
import inspect
import re
import subprocess
import sys
import typing

import pytest

import kasolink
from kasolink import _commands
from conftest import HEADER, PACKAGE_DIR


def header_exports():
    """name -> parameter list of every KASOLINK_API function, comments removed."""
    if not HEADER.is_file():
        pytest.fail(f"{HEADER} not found: the tests run from a checkout")
    text = HEADER.read_text(encoding="utf-8")
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"^\s*#.*$", "", text, flags=re.M)
    found = {}
    for match in re.finditer(r"KASOLINK_API\s+[\w\s\*]*?(\w+)\s*\(([^)]*)\)\s*;", text):
        found[match.group(1)] = [" ".join(p.split()) for p in match.group(2).split(",")]
    assert len(found) == text.count("KASOLINK_API"), "a declaration the test could not read"
    return found


def test_every_command_export_is_a_method_and_nothing_else_is():
    exports = header_exports()
    commands = {name for name, params in exports.items() if params[0] == "int device"}
    assert len(commands) > 150
    assert set(kasolink.COMMAND_EXPORTS) == commands
    assert set(_commands.SIGNATURES) == set(exports), "the ctypes declarations cover every export"
    generated = {name for name, member in vars(_commands.Commands).items()
                 if inspect.isfunction(member) and not name.startswith("_")}
    assert generated == set(kasolink.COMMAND_EXPORTS.values())
    for export, method in kasolink.COMMAND_EXPORTS.items():
        member = getattr(kasolink.Printer, method)
        assert member is getattr(_commands.Commands, method), f"Printer shadows {method}"
        assert export in member.__doc__, f"{method}'s docstring names its C export"


# What the package passes itself: the answer's buffer, result object or count, a buffer's length,
# and the byte count of printGraphic's data.
PASSED_BY_THE_PACKAGE = re.compile(
    r"(void\*|char\*|int\*|ResultObject\*) \w+$|int (bufferLen|resultSize|imageDataByteSize)$")


def test_methods_take_the_arguments_of_the_export_but_the_device_and_buffers():
    exports = header_exports()
    for export, method in kasolink.COMMAND_EXPORTS.items():
        c_params = [p for p in exports[export][1:] if not PASSED_BY_THE_PACKAGE.match(p)]
        parameters = [name for name, p in inspect.signature(getattr(kasolink.Printer, method)).parameters.items()
                      if p.kind is p.POSITIONAL_OR_KEYWORD][1:]
        assert len(parameters) == len(c_params), (export, parameters, c_params)


@pytest.mark.parametrize("export, method", [
    ("paragonBegin", "paragon_begin"),
    ("getLastParagonResultObject", "get_last_paragon_result_object"),
    ("itemSale_int", "item_sale_int"),
    ("getJournalStructD1_ResultObject", "get_journal_struct_d1_result_object"),
    ("setPRNBd", "set_prn_bd"),
    ("setPRNcolumns", "set_prn_columns"),
    ("getParagonIDs_str", "get_paragon_ids_str"),
    ("Popis0DPH", "popis0_dph"),
    ("getBCKP", "get_bckp"),
])
def test_method_names_are_snake_case_of_the_export(export, method):
    assert kasolink.COMMAND_EXPORTS[export] == method


def test_docstrings_and_hints_come_from_the_header():
    doc = kasolink.Printer.paragon_begin.__doc__
    assert doc.startswith("Opens a receipt (command 0x20).")
    assert "C: int paragonBegin(int device, int row, int saleType" in doc
    hints = inspect.signature(kasolink.Printer.item_sale).parameters
    assert [str(p.annotation) for p in list(hints.values())[1:]] == [
        "int", "str", "float", "str", "float", "float", "str"]
    assert inspect.signature(kasolink.Printer.get_bckp).return_annotation == "bytes"
    assert inspect.signature(kasolink.Printer.get_journal).return_annotation == "str"
    assert (kasolink.ERR_TIMEOUT, kasolink.ERR_LINK, kasolink.ERR_OPEN) == (-10202, -10201, -1)
    # Every hint names a type that exists (the annotations are strings until asked for).
    for method in list(kasolink.COMMAND_EXPORTS.values()) + ["receipt", "iter_journal", "prepare_graphic_header"]:
        typing.get_type_hints(getattr(kasolink.Printer, method))
    for name in dir(kasolink.Receipt):
        if not name.startswith("_"):
            typing.get_type_hints(getattr(kasolink.Receipt, name))


def test_generated_module_is_current():
    run = subprocess.run([sys.executable, str(PACKAGE_DIR / "gen_commands.py"), "--check", str(HEADER),
                          str(PACKAGE_DIR / "src" / "kasolink" / "_commands.py")],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    # The installed copy is the checked-in one.
    installed = inspect.getsourcefile(_commands)
    assert open(installed, encoding="utf-8").read() == (
        PACKAGE_DIR / "src" / "kasolink" / "_commands.py").read_text(encoding="utf-8")
