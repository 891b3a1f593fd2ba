#!/usr/bin/env python3
"""The layering rules of the tree, checked over its #include lines and its source text.

Each rule covers a set of files (glob patterns from the root of the tree, minus exceptions) and
names what none of them may hold: an #include whose target matches a pattern ("include"), or a
line of text that matches one ("text"). A rule whose patterns match no file at all fails too, so
that a folder moved or renamed does not leave its rule checking nothing.

Usage: check_layers.py [ROOT]   (ROOT: the top of the source tree, by default this script's parent)
Prints each breach as path:line: rule: the offending line, and exits 1 when there is one.
"""
import fnmatch
import pathlib
import re
import sys
from dataclasses import dataclass, field

SOURCES = ("*.h", "*.hpp", "*.c", "*.cpp", "*.cmake", "CMakeLists.txt")


@dataclass
class Rule:
    name: str
    files: list                                   # glob patterns, from the root
    include: list = field(default_factory=list)   # regexes an #include target must not match
    text: list = field(default_factory=list)      # regexes no line may match
    unless: list = field(default_factory=list)    # glob patterns of files the rule leaves out


# The zip engine's public face: the components TLMUnZip and TLMZip, their exceptions and the
# types and helpers their callers need (an entry's record and the names of its values, the list of files to add, the
# self-extractor's configuration block and program images, method names and the methods the
# writer offers, files and streams, and the entry-name patterns, so that a front end choosing
# entries itself matches them as the engine does).
ENGINE_PUBLIC_HEADERS = [
    "archive/lmunzip.h", "archive/lmzip.h", "archive/errors.h",
    "archive/format/zip_header.h", "archive/format/entry_names.h", "archive/write/file_list.h",
    "archive/sfx/sfx_config.h", "archive/sfx/executable_image.h",
    "archive/util/wildcard.h", "codec/methods.h", "codec/write_methods.h",
    "platform/files.h", "platform/source_files.h", "platform/stream.h", "platform/codepage.h",
]

RULES = [
    Rule("kasolink links are byte transports below the protocol and the exports",
         files=["kasolink/link/*"],
         include=[r"^(kasolink/)?(api|protocol|commands|session)/"]),
    Rule("the simulator's shared files test no system macro (system code is in *_posix/*_windows)",
         files=["kasolink/sim/*"],
         unless=["kasolink/sim/*_posix.cpp", "kasolink/sim/*_windows.cpp", "kasolink/sim/posix/*",
                 "kasolink/sim/windows/*"],
         text=[r"\b_WIN32\b"]),
    Rule("the gateway is a host of the library: it reaches it only through the public header",
         files=["kasolink/gateway/*"],
         include=[r"^(kasolink/)?(link|protocol|api|commands|session|platform|sim)/"]),
    Rule("lmzip's engine knows no front end and no Qt",
         files=["lmzip/engine/**/*"],
         include=[r"^lmzip/(app|cli|stub)/", r"^Q[A-Za-z]*$", r"^Qt[A-Za-z]*/"]),
    Rule("the self-extractor stub shares the console library with lmzip-cli, never lmzip-cli itself",
         files=["lmzip/stub/*"],
         include=[r"^lmzip/cli/"]),
    Rule("the console library serves the terminal programs and knows none of them",
         files=["lmzip/console/*"],
         include=[r"^lmzip/(app|cli|stub)/"]),
    Rule("lmzip's front ends use only the engine's public headers",
         files=["lmzip/app/**/*", "lmzip/cli/*", "lmzip/console/*", "lmzip/stub/*"],
         include=[r"^lmzip/engine/(?!(" + "|".join(re.escape(h) for h in ENGINE_PUBLIC_HEADERS) + r")$)"]),
    Rule("lmzip's desktop commands and listing models know no window, dialog or widget",
         files=["lmzip/app/commands/*", "lmzip/app/model/*"],
         include=[r"^lmzip/app/(dialogs/|main_window|viewer|app_messages|app_icons)",
                  r"^Q(Widget|Dialog|MainWindow|MessageBox|Action|Application|AbstractItemView|TreeView|FileDialog)$",
                  r"^QtWidgets/"]),
    Rule("the fuzz targets link the products' library targets and name none of their sources",
         files=["fuzz/**/*"],
         include=[r"\.(c|cpp)$"],
         text=[r"\b(kasolink|lmzip)/(link|protocol|api|commands|session|platform|sim|engine|cli|app|stub)/\S*\.(c|cpp)\b"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def covered(root, rule):
    found = []
    for pattern in rule.files:
        for path in sorted(root.glob(pattern)):
            relative = path.relative_to(root).as_posix()
            if not path.is_file() or not any(fnmatch.fnmatch(path.name, s) for s in SOURCES):
                continue
            if any(fnmatch.fnmatch(relative, u) for u in rule.unless):
                continue
            found.append(path)
    return found


def breaches(root, rule):
    files = covered(root, rule)
    if not files:
        yield f"{rule.files}: {rule.name}: the rule covers no file"
    for path in files:
        relative = path.relative_to(root).as_posix()
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            target = INCLUDE.match(line)
            hit = (target and any(re.search(p, target.group(1)) for p in rule.include)) or \
                any(re.search(p, line) for p in rule.text)
            if hit:
                yield f"{relative}:{number}: {rule.name}: {line.strip()}"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = [b for rule in RULES for b in breaches(root, rule)]
    for b in found:
        print(b)
    print(f"{len(RULES)} layering rules, {len(found)} breaches")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
