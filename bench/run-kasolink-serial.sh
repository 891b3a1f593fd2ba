#!/usr/bin/env bash
# Time per acknowledged command and per 256 KB block answer over a pseudo-terminal: libkasolink's
# serial link vs a bare termios client.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/bin/bench_kasolink_serial "$@"
