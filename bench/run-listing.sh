#!/usr/bin/env bash
# The desktop application's listing: the real window opening archives of 10,000 and 70,000 entries
# (made by Python's zipfile at run time) in the flat list of every entry and in the folder view, each
# column clicked twice (in the flat list against Qt's stock QSortFilterProxyModel by the same keys),
# and a find typed key by key; wall and CPU times against the goals. Extra arguments are the entry
# counts (default 10000 70000).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin/bench_lmzip_listing
[ -x "$bin" ] || cmake --build build --target bench_lmzip_listing -j2
echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
# The offscreen platform's notes on window hints are no figures.
QT_QPA_PLATFORM=offscreen "$bin" "$@" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2)
