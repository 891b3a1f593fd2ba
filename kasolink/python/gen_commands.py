#!/usr/bin/env python3
"""Writes src/kasolink/_commands.py, the generated layer of the Python package, from kasolink.h:

- the return codes with the header's description of each (the messages of the exceptions);
- the C signature of every export (the ctypes declarations);
- one method per command export (every export whose first argument is the device), named in
  snake_case after the export, with type hints and the header's comments as its docstring, and the
  plan that turns its Python arguments into the C call and its buffer or result object into the
  value returned;
- the methods of an open receipt: the exports that take a row number, with the row counted.

The file is checked in so that the package installs without the header; the package's tests
regenerate it and fail when it differs from the header.

Usage: gen_commands.py [--check] [HEADER [OUTPUT]]
  HEADER defaults to ../include/kasolink.h, OUTPUT to src/kasolink/_commands.py (both from this
  script's folder). --check compares instead of writing and exits 1 when the file is stale.
"""
import keyword
import pathlib
import re
import sys
import textwrap

HERE = pathlib.Path(__file__).resolve().parent
DEFAULT_HEADER = HERE.parent / "include" / "kasolink.h"
DEFAULT_OUTPUT = HERE / "src" / "kasolink" / "_commands.py"

# Names whose capitals snake_case cannot split by rule (an abbreviation glued to a lower-case word,
# or a plural of one).
METHOD_NAMES = {
    "setPRNcolumns": "set_prn_columns",
    "setBCparm": "set_bc_parm",
    "setQRparm": "set_qr_parm",
    "closeELJcard": "close_elj_card",
    "printUnsentSFSpackets": "print_unsent_sfs_packets",
    "sendUnsentSFSpacket": "send_unsent_sfs_packet",
    "getParagonIDs": "get_paragon_ids",
    "getParagonIDs_str": "get_paragon_ids_str",
    "getParagonIDs_ResultObject": "get_paragon_ids_result_object",
    "getParagonIDs_str_ResultObject": "get_paragon_ids_str_result_object",
}

# Answers that are binary (backups, memory dumps): bytes, not text.
BINARY_ANSWERS = {"getBCKP", "getRAMMP"}
# Result objects filled in the spaced form: the answer with one 0x00 appended, which is dropped.
SPACED_RESULT_OBJECTS = {"getJournalStructD_ResultObject", "getJournalStructD_Str_ResultObject"}
# Texts that name a file on the host (passed in the file system's encoding, not Windows-1250).
HOST_FILE_NAMES = {"fileName", "journalFile"}
HOST_FILE_ARGUMENTS = {("saveBCKP", "filePath"), ("saveRAMMP", "filePath")}
# A char argument that carries a number (setV48 sends the digit '0' + v48).
NUMBER_CHARS = {("setV48", "v48")}
# Exports that take the receipt's row and that an open receipt does not offer: it begins, ends
# and cancels itself.
RECEIPT_OWN = {"paragonBegin", "paragonEnd", "destroyParagon"}

C_TYPES = {"int", "short", "double", "bool", "char", "const char*", "void*", "char*", "int*",
           "ResultObject*", "void"}
# Python annotation of each argument kind of a command method.
ANNOTATIONS = {
    "int": "int", "short": "int", "double": "float", "bool": "bool", "char": "str",
    "byte": "int", "text": "str", "path": "StrPath", "data": "bytes",
}

TOKEN = re.compile(
    r"(?P<doc>/\*\*.*?\*/)"
    r"|(?P<comment>/\*.*?\*/)"
    r"|(?P<decl>KASOLINK_API\s[^;]*;)"
    r"|(?P<define>#define[ \t]+KASOLINK_(?:OK|ERR_\w+)[ \t]+[^\n]*)"
    r"|(?P<blank>\n[ \t]*\n)"
    r"|(?P<other>[^\n]*\S[^\n]*)",
    re.S)


def comment_text(comment):
    """The text of a /* */ or /** */ comment: markers, leading stars and rules removed."""
    body = re.sub(r"^/\*\*?|\*/$", "", comment)
    lines = []
    for line in body.split("\n"):
        line = re.sub(r"^\s*\*( |$)", "", line.rstrip())
        if re.fullmatch(r"\s*-{5,}\s*", line):
            continue
        lines.append(line)
    return textwrap.dedent("\n".join(lines)).strip("\n")


def snake(name):
    """paragonBegin -> paragon_begin, getJournalStructD1_ResultObject -> ..._d1_result_object."""
    words = []
    for part in name.split("_"):
        part = re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", part)
        part = re.sub(r"([A-Z]+)([A-Z][a-z])", r"\1_\2", part)
        words.append(part.lower())
    return "_".join(words)


def method_name(export):
    return METHOD_NAMES.get(export, snake(export))


def parse_parameter(text, export):
    match = re.fullmatch(r"((?:const\s+)?\w+)\s*(\*?)\s*(\w+)", text.strip())
    if not match:
        raise SystemExit(f"{export}: cannot read the parameter '{text.strip()}'")
    ctype = match.group(1) + match.group(2)
    if ctype not in C_TYPES:
        raise SystemExit(f"{export}: unknown parameter type '{ctype}'")
    return ctype, match.group(3)


def parse_declaration(text):
    flat = " ".join(text.split())
    match = re.fullmatch(r"KASOLINK_API ((?:const )?\w+\s*\*?)\s*(\w+)\s*\((.*)\)\s*;", flat)
    if not match:
        raise SystemExit(f"cannot read the declaration '{flat}'")
    restype = match.group(1).replace(" *", "*").strip()
    if restype not in C_TYPES:
        raise SystemExit(f"{match.group(2)}: unknown return type '{restype}'")
    params = match.group(3).strip()
    parameters = [] if params in ("", "void") else [parse_parameter(p, match.group(2))
                                                    for p in params.split(",")]
    return match.group(2), restype, parameters


def read_header(path):
    """(codes, exports): codes as (name, value, message); exports as dicts in header order."""
    text = pathlib.Path(path).read_text(encoding="utf-8")
    codes, exports = [], []
    section = ""
    group_doc = None    # the doc comment over the declarations that follow it without a gap
    pending_doc = None  # the doc comment just read
    for token in TOKEN.finditer(text):
        kind = token.lastgroup
        value = token.group(kind)
        if kind == "doc":
            pending_doc = comment_text(value)
        elif kind == "comment":
            section = comment_text(value)
            group_doc = pending_doc = None
        elif kind == "blank":
            group_doc = pending_doc = None
        elif kind == "define":
            match = re.match(r"#define\s+(KASOLINK_\w+)\s+\(?(-?\d+)\)?", value)
            if match and match.group(1) != "KASOLINK_OK":
                message = " ".join((pending_doc or "").split())
                codes.append((match.group(1), int(match.group(2)), message))
            pending_doc = None
        elif kind == "decl":
            if pending_doc is not None:
                group_doc, pending_doc = pending_doc, None
            name, restype, parameters = parse_declaration(value)
            exports.append({"name": name, "restype": restype, "parameters": parameters,
                            "doc": group_doc or "", "section": section,
                            "signature": " ".join(value.replace("KASOLINK_API ", "").split())})
        else:
            pending_doc = None if not value.lstrip().startswith("#") else pending_doc
    if not exports:
        raise SystemExit(f"{path}: no KASOLINK_API function found")
    names = [e["name"] for e in exports]
    if len(set(names)) != len(names):
        raise SystemExit(f"{path}: an export is declared twice")
    return codes, exports


def is_command(export):
    parameters = export["parameters"]
    return bool(parameters) and parameters[0] == ("int", "device")


def plan(export):
    """The kinds of the C arguments after the device, a buffer and its length taken as one, and
    the kind of the value returned."""
    name = export["name"]
    params = export["parameters"][1:]
    kinds, output = [], None
    i = 0
    while i < len(params):
        ctype, pname = params[i]
        following = params[i + 1] if i + 1 < len(params) else None
        if ctype == "const char*" and following == ("int", pname + "ByteSize"):
            kinds.append(("data", pname))
            i += 2
            continue
        if ctype in ("void*", "char*"):
            if not following or following[0] != "int":
                raise SystemExit(f"{name}: buffer {pname} without its length")
            counted = i + 2 < len(params) and params[i + 2][0] == "int*"
            kind = "raw_buffer" if ctype == "void*" else "char_buffer"
            kind = "counted_buffer" if counted else kind
            kinds.append((kind, pname))
            output = "bytes" if name in BINARY_ANSWERS else "text"
            i += 3 if counted else 2
            continue
        if ctype == "int*":
            raise SystemExit(f"{name}: a count {pname} without a buffer before it")
        if ctype == "ResultObject*":
            kind = "spaced_result" if name in SPACED_RESULT_OBJECTS else "result"
            kinds.append((kind, pname))
            output = "text"
            i += 1
            continue
        if ctype == "const char*":
            local = pname in HOST_FILE_NAMES or (name, pname) in HOST_FILE_ARGUMENTS
            kinds.append(("path" if local else "text", pname))
        elif ctype == "char":
            kinds.append(("byte" if (name, pname) in NUMBER_CHARS else "char", pname))
        else:
            kinds.append((ctype, pname))
        i += 1
    if export["restype"] == "const char*":
        output = "text"
    elif export["restype"] != "int":
        raise SystemExit(f"{name}: a command export returning {export['restype']}")
    if sum(k in ("raw_buffer", "char_buffer", "counted_buffer", "result", "spaced_result")
           for k, _ in kinds) > 1:
        raise SystemExit(f"{name}: more than one answer")
    return kinds, output


SIZED_NOTE = (
    "size: the buffer's length. This form does not report the answer's length: with size, all\n"
    "size bytes come back (0x00 after a shorter answer, as in C); without it the buffer is sized\n"
    "by the package and the 0x00 bytes at the end are dropped. The result-object and file forms\n"
    "give the answer exactly.")


def docstring(export, names, indent, note=""):
    """The header's comment on the export (or its group), its family's notes, a note of the
    package and the C form."""
    def tidy(text):
        text = re.sub(r"@p\s+(\w+)", lambda m: names.get(m.group(1), m.group(1)), text)
        text = re.sub(r"@return\s+", "Returns ", text)
        return text.replace('"""', "'''").replace("\\", "\\\\")
    parts = []
    if export["doc"]:
        parts.append(tidy(export["doc"]))
    if export["section"]:
        label = "Family notes:\n" if parts else ""
        parts.append(label + tidy(export["section"]))
    if note:
        parts.append(note)
    parts.append("C: " + tidy(export["signature"]))
    body = "\n\n".join(parts)
    pad = " " * indent
    lines = [(pad + line).rstrip() for line in body.split("\n")]
    return f'{pad}"""{lines[0].lstrip()}\n' + "\n".join(lines[1:]) + f"\n{pad}\"\"\"\n"


def python_name(cname):
    name = snake(cname)
    return name + "_" if keyword.iskeyword(name) else name


def method_source(export, kinds, output, receipt=False):
    name = export["name"]
    names = {p: python_name(p) for _, p in export["parameters"]}
    inputs = [(kind, names[p]) for kind, p in kinds if kind in ANNOTATIONS]
    if receipt:
        inputs = inputs[1:]  # the row
    # A raw copy does not report the answer's length: the caller may give the buffer's size.
    sized = not receipt and any(kind == "raw_buffer" for kind, _ in kinds)
    arguments = ", ".join(["self"] + [f"{n}: {ANNOTATIONS[k]}" for k, n in inputs]
                          + (["*", "size: Optional[int] = None"] if sized else []))
    returns = {"text": "str", "bytes": "bytes", None: "None"}[output]
    head = f"    def {method_name(name)}({arguments}) -> {returns}:\n"
    if len(head) > 100:
        head = f"    def {method_name(name)}(\n" + "".join(
            f"            {a},\n" for a in arguments.split(", ")) + f"    ) -> {returns}:\n"
    values = ", ".join([n for _, n in inputs] + (["size=size"] if sized else []))
    if receipt:
        doc = f'        """Printer.{method_name(name)} on the receipt\'s next row."""\n'
        call = f"self._printer.{method_name(name)}(self._take_row(){', ' if values else ''}{values})"
    else:
        doc = docstring(export, names, 8, SIZED_NOTE if sized else "")
        call = f"self._call({name!r}{', ' if values else ''}{values})"
    return head + doc + f"        {'return ' if output else ''}{call}\n"


def render(codes, exports, header_label):
    out = [
        f'"""Generated from {header_label} by kasolink/python/gen_commands.py: do not edit.\n\n'
        "The return codes, the C signature of every export, and one method per command export.\n"
        '"""\n',
        "# Regenerate with: python3 kasolink/python/gen_commands.py\n",
        "from __future__ import annotations\n\n",
        "import os\n",
        "from typing import Any, Dict, Optional, Tuple, Union\n\n",
        "StrPath = Union[str, \"os.PathLike[str]\"]\n\n",
    ]
    constants = [cname[len("KASOLINK_"):] for cname, _, _ in codes]
    out.append("# The library's codes, exported by the package (kasolink.ERR_TIMEOUT).\n")
    out.append("__all__ = [" + ", ".join(repr(c) for c in constants) + "]\n\n")
    for constant, (_, value, _) in zip(constants, codes):
        out.append(f"{constant} = {value}\n")
    out.append("\n# Library codes: name, value and the header's description.\n")
    out.append("CODES: Tuple[Tuple[str, int, str], ...] = (\n")
    for cname, value, message in codes:
        out.append(f"    ({cname!r}, {value}, {message!r}),\n")
    out.append(")\n\n")
    out.append("# Every export of the library: its C return type and its (type, name) parameters.\n")
    out.append("SIGNATURES: Dict[str, Tuple[str, Tuple[Tuple[str, str], ...]]] = {\n")
    for e in exports:
        params = "".join(f"({t!r}, {n!r}), " for t, n in e["parameters"]).rstrip(" ")
        out.append(f"    {e['name']!r}: ({e['restype']!r}, ({params})),\n")
    out.append("}\n\n")
    commands = [e for e in exports if is_command(e)]
    plans = {e["name"]: plan(e) for e in commands}
    out.append("# Every command export: its method, the kind and name of each argument after the device\n"
               "# (a buffer and its length are one), and what it returns (None, 'text' or 'bytes').\n")
    out.append("COMMANDS: Dict[str, Tuple[str, Tuple[Tuple[str, str], ...], Any]] = {\n")
    for e in commands:
        kinds, output = plans[e["name"]]
        kind_list = "".join(f"({k!r}, {python_name(n)!r}), " for k, n in kinds).rstrip(" ")
        out.append(f"    {e['name']!r}: ({method_name(e['name'])!r}, ({kind_list}), {output!r}),\n")
    out.append("}\n\n\n")
    out.append("class Commands:\n"
               '    """The command exports as methods, without the device argument.\n\n'
               "    Each raises DeviceError when the device refuses and LinkError for a failure of the\n"
               "    library or the link; the reading ones return the answer.\n"
               '    """\n\n'
               "    def _call(self, export: str, *arguments: Any) -> Any:\n"
               "        raise NotImplementedError\n")
    for e in commands:
        out.append("\n" + method_source(e, *plans[e["name"]]))
    out.append("\n\nclass ReceiptCommands:\n"
               '    """The exports that take a row number, on the next row of an open receipt."""\n\n'
               "    _printer: Any\n\n"
               "    def _take_row(self) -> int:\n"
               "        raise NotImplementedError\n")
    for e in commands:
        kinds, output = plans[e["name"]]
        if kinds and kinds[0] == ("int", "row") and e["name"] not in RECEIPT_OWN:
            out.append("\n" + method_source(e, kinds, output, receipt=True))
    return "".join(out)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    header = pathlib.Path(args[0]) if args else DEFAULT_HEADER
    output = pathlib.Path(args[1]) if len(args) > 1 else DEFAULT_OUTPUT
    codes, exports = read_header(header)
    methods = [method_name(e["name"]) for e in exports if is_command(e)]
    if len(set(methods)) != len(methods):
        raise SystemExit("two command exports would get the same method name")
    text = render(codes, exports, "kasolink/include/kasolink.h")
    if check:
        current = output.read_text(encoding="utf-8") if output.exists() else ""
        if current != text:
            print(f"{output} is not what {header} gives: run gen_commands.py", file=sys.stderr)
            return 1
        return 0
    output.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
