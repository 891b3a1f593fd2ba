#!/usr/bin/env bash
# Engine deflate, inflate and CRC-32 against zlib and libdeflate on the codec corpus of
# build/sample-data (made first if missing). Extra arguments go to the benchmark (e.g. --repeat 1
# --levels 6).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin/bench_lmzip_codecs
[ -x "$bin" ] || cmake --build build --target bench_lmzip_codecs -j2
scripts/make-sample-data.sh build/sample-data
echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores"
exec "$bin" --corpus build/sample-data/corpus "$@"
