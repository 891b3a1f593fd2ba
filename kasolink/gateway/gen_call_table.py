#!/usr/bin/env python3
"""Writes the gateway's call table (call_table.cpp) from kasolink.h at build time.

Every command export (first argument the device) becomes one row: its name, the kind and name of
each argument a job gives in JSON (the device, buffers and result objects are the gateway's), the
kind of its answer, and a function that makes the C call from parsed arguments. The header is read
with the Python package's parser (kasolink/python/gen_commands.py), so the gateway and the package
agree on what each argument is.

Usage: gen_call_table.py HEADER OUTPUT
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "python"))
import gen_commands  # noqa: E402

ARG_KINDS = {"int": "Int", "short": "Short", "double": "Double", "bool": "Bool", "char": "Char",
             "byte": "Byte", "text": "Text", "path": "HostFile", "data": "Data"}
ANSWER_KINDS = {None: "None", "text": "Text", "bytes": "Bytes"}


def argument_expression(kind, index):
    value = f"a[{index}]"
    return {
        "int": f"static_cast<int>({value}.integer)",
        "short": f"static_cast<short>({value}.integer)",
        "double": f"{value}.real",
        "bool": f"{value}.flag",
        "char": f"{value}.text[0]",
        "byte": f"static_cast<char>('0' + {value}.integer)",
        "text": f"{value}.text.c_str()",
        "path": f"{value}.text.c_str()",
        "data": f"{value}.text.data(), static_cast<int>({value}.text.size())",
    }[kind]


def row(export):
    kinds, output = gen_commands.plan(export)
    inputs, c_args, before, after = [], ["d"], "", ""
    for kind, name in kinds:
        if kind in ARG_KINDS:
            c_args.append(argument_expression(kind, len(inputs)))
            inputs.append(f"{{ArgKind::{ARG_KINDS[kind]}, \"{name}\"}}")
        elif kind in ("char_buffer", "raw_buffer"):
            c_args.append("r.buffer(), r.bufferSize()")
            after = "r.takeText();" if kind == "char_buffer" else "r.takeRaw();"
        elif kind == "counted_buffer":
            c_args.append("r.buffer(), r.bufferSize(), r.count()")
            after = "r.takeCounted();"
        elif kind in ("result", "spaced_result"):
            c_args.append("r.resultObject()")
            after = f"r.takeResult({'true' if kind == 'spaced_result' else 'false'});"
        else:
            raise SystemExit(f"{export['name']}: no gateway form for the argument kind {kind}")
    call = f"::{export['name']}({', '.join(c_args)})"
    if export["restype"] == "const char*":
        body = f"return r.takeReturnedText({call});"
    else:
        body = f"const int rc = {call}; {after} return rc;" if after else f"return {call};"
    return (f"    {{\"{export['name']}\", {{{', '.join(inputs)}}}, AnswerKind::{ANSWER_KINDS[output]},\n"
            f"     [](int d, const Args& a, Answer& r) -> int {{ (void)a; (void)r; {body} }}}},\n")


def render(exports):
    out = ["// Generated from kasolink/include/kasolink.h by kasolink/gateway/gen_call_table.py: do not edit.\n",
           "// clang-format off\n",
           "#include <kasolink.h>\n\n#include \"gateway/call_table.h\"\n\n",
           "namespace kasolink::gateway {\n\n",
           "const std::vector<CallSpec>& callTable() {\n",
           "  static const std::vector<CallSpec> table = {\n"]
    for e in exports:
        if gen_commands.is_command(e):
            out.append(row(e))
    out.append("  };\n  return table;\n}\n\n}  // namespace kasolink::gateway\n")
    return "".join(out)


def main(argv):
    if len(argv) != 2:
        raise SystemExit("usage: gen_call_table.py HEADER OUTPUT")
    _, exports = gen_commands.read_header(argv[0])
    text = render(exports)
    output = pathlib.Path(argv[1])
    if not output.exists() or output.read_text(encoding="utf-8") != text:
        output.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
