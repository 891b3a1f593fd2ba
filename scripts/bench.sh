#!/usr/bin/env bash
# Runs every benchmark of bench/ in one go; each prints its figures as ratios against the rivals.
set -euo pipefail
cd "$(dirname "$0")/.."
found=0
for b in bench/run-*.sh; do
  [ -x "$b" ] || continue
  found=1
  echo "=== $(basename "$b" .sh) ==="
  "$b"
done
[ $found -eq 1 ] || echo "no benchmarks yet"
