#!/usr/bin/env bash
# Runs each program's demo on the freshly built tree (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
for part in kasolink lmzip; do
  echo "=== $part ==="
  if [ -x "scripts/demo-$part.sh" ]; then
    "scripts/demo-$part.sh"
  else
    echo "$part: not yet"
  fi
done
