#!/usr/bin/env bash
# Time per acknowledged command and per 1 MB block answer: libkasolink vs a bare-socket client.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/bin/bench_kasolink_exchange "$@"
