#!/usr/bin/env bash
# The Python package's cost per call over bare ctypes calls of the same exports, on the simulator.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/bin/kasolink-sim ] && [ -f build/lib/libkasolink.so ] || { echo "build first (make build)" >&2; exit 1; }
PYTHONDONTWRITEBYTECODE=1 python3 bench/kasolink_python.py build "$@" | grep -v '^host: '
