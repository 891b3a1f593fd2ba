#!/usr/bin/env bash
# The desktop application's column sort: the real window's list of 10,000 and 70,000 entries
# (archives made by Python's zipfile at run time), each column clicked twice, against Qt's stock
# QSortFilterProxyModel by the same keys. Extra arguments are the entry counts (default 10000 70000).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin/bench_lmzip_listing
[ -x "$bin" ] || cmake --build build --target bench_lmzip_listing -j2
echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
# The offscreen platform's notes on window hints are no figures.
QT_QPA_PLATFORM=offscreen "$bin" "$@" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2)
