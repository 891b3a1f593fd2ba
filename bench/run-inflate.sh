#!/usr/bin/env bash
# Reader benchmarks, each printed as ratios against the rivals in one run:
#  1. inflate throughput: lmzip engine vs zlib vs libdeflate on the corpus (zlib levels 6 and 9);
#  2. extraction of a ~2000-file tree: lmzip-cli extract vs Info-ZIP unzip vs 7zz x (best of 3).
# Needs a build (make build). REPS sets the inflate repetitions (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
corpus=../shared/corpus
[ -x "$bin/bench_inflate" ] && [ -x "$bin/lmzip-cli" ] || { echo "build first (make build)" >&2; exit 1; }

echo "--- inflate: MB/s of decompressed output, best of ${REPS:-5} ---"
"$bin/bench_inflate" "$corpus" "${REPS:-5}"

work=$(mktemp -d "${TMPDIR:-/tmp}/lmzip-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$corpus/make-tree.sh" "$work/tree" >/dev/null
(cd "$work/tree" && zip -q -r -6 "$work/tree.zip" include)
echo "--- extract: $(find "$work/tree/include" -type f | wc -l) files, archive $(stat -c %s "$work/tree.zip") bytes (zip -6) ---"

best() {  # best wall time of 3 runs of "$@", each into a fresh folder $work/x
  local best=""
  for _ in 1 2 3; do
    rm -rf "$work/x"; mkdir "$work/x"
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    best=$(echo "$t0 $t1 $best" | awk '{d=$2-$1; if ($3=="" || d<$3) print d; else print $3}')
  done
  echo "$best"
}
t_lm=$(best "$bin/lmzip-cli" extract "$work/tree.zip" -d "$work/x" -p)
diff -r "$work/tree/include" "$work/x/include" >/dev/null || { echo "lmzip-cli output differs from the tree" >&2; exit 1; }
t_uz=$(best unzip -q "$work/tree.zip" -d "$work/x")
t_7z=$(best 7zz x -y "-o$work/x" "$work/tree.zip")
awk -v lm="$t_lm" -v uz="$t_uz" -v sz="$t_7z" 'BEGIN {
  printf "%-22s %8.3f s\n", "lmzip-cli extract", lm
  printf "%-22s %8.3f s   lmzip-cli is %.2fx its speed\n", "unzip", uz, uz / lm
  printf "%-22s %8.3f s   lmzip-cli is %.2fx its speed\n", "7zz x", sz, sz / lm
}'
