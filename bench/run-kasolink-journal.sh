#!/usr/bin/env bash
# Journal reads from kasolink-sim: a 100-receipt day in every output form over TCP, the same day
# over a pseudo-terminal paced at 115,200 baud, and a 4 MB journal with the memory each form adds;
# libkasolink against a bare client doing the same block exchange. Takes about a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/bin/bench_kasolink_journal "$@"
