#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for FUZZ_SECONDS each, on a private corpus folder.
# FUZZ_SEED fixes libFuzzer's random seed (0: a new seed each run).
# The targets' own standard output (the library's diagnostic lines) is dropped; libFuzzer reports on
# standard error.
set -euo pipefail
builddir=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
seed=${FUZZ_SEED:-0}
cd "$(dirname "$0")/.."
shopt -s nullglob
targets=("$builddir"/bin/fuzz_*)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets yet"; exit 0; }
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus="$builddir/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/$name"
  echo "=== $name (${seconds}s) ==="
  if [ -d "$seeds" ]; then
    "$t" -seed="$seed" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" "$seeds" >/dev/null
  else
    "$t" -seed="$seed" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" >/dev/null
  fi
done
