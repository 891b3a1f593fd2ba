#!/usr/bin/env bash
# Reader benchmarks, each printed as ratios against the rivals in one run:
#  1. inflate throughput: lmzip engine vs zlib vs libdeflate on the corpus (zlib levels 6 and 9);
#  2. whole programs: CPU time of `lmzip-cli test` on a zip of each corpus file against
#     `libdeflate-gunzip -t` on the gzip of the same file (one deflate stream for both), PAIRS
#     alternating pairs (default 9), medians (bench/inflate_programs.py);
#  3. extraction of a ~2000-file tree: lmzip-cli extract vs Info-ZIP unzip vs 7zz x (best of 3).
# Needs a build (make build); the corpus and the tree are those of build/sample-data (made first if
# missing). REPS sets the inflate repetitions (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
data=build/sample-data
[ -x "$bin/bench_inflate" ] && [ -x "$bin/lmzip-cli" ] || { echo "build first (make build)" >&2; exit 1; }
scripts/make-sample-data.sh "$data"

echo "--- inflate: MB/s of decompressed output, best of ${REPS:-5} ---"
"$bin/bench_inflate" "$data/corpus" "${REPS:-5}"

work=$(mktemp -d "${TMPDIR:-/tmp}/lmzip-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "--- whole programs: lmzip-cli test against libdeflate-gunzip -t, CPU time;" \
  "$(lscpu | sed -n 's/^Model name: *//p' | head -1), load $(cut -d' ' -f1-3 /proc/loadavg) ---"
bench/inflate_programs.py "$bin/lmzip-cli" "$work" "${PAIRS:-9}" "$data"/corpus/*

(cd "$data/tree" && zip -q -r -6 "$work/tree.zip" include)
echo "--- extract: $(find "$data/tree/include" -type f | wc -l) files, archive $(stat -c %s "$work/tree.zip") bytes (zip -6) ---"

# Best wall time and best CPU time (user + system) of 3 runs of "$@", each into a fresh folder
# $work/x. CPU time is shown too because the machine is shared: waiting for a core inflates wall time.
best() {
  local wall="" cpu=""
  for _ in 1 2 3; do
    rm -rf "$work/x"; mkdir "$work/x"
    /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>&1
    read -r w u s < "$work/time"
    wall=$(awk -v a="$w" -v b="$wall" 'BEGIN { print (b == "" || a < b) ? a : b }')
    cpu=$(awk -v a="$u" -v c="$s" -v b="$cpu" 'BEGIN { t = a + c; print (b == "" || t < b) ? t : b }')
  done
  echo "$wall $cpu"
}
read -r w_lm c_lm < <(best "$bin/lmzip-cli" extract "$work/tree.zip" -d "$work/x")
diff -r "$data/tree/include" "$work/x/include" >/dev/null || { echo "lmzip-cli output differs from the tree" >&2; exit 1; }
read -r w_uz c_uz < <(best unzip -q "$work/tree.zip" -d "$work/x")
read -r w_7z c_7z < <(best 7zz x -y "-o$work/x" "$work/tree.zip")
awk -v wl="$w_lm" -v cl="$c_lm" -v wu="$w_uz" -v cu="$c_uz" -v ws="$w_7z" -v cs="$c_7z" 'BEGIN {
  printf "%-20s %8s %8s   %s\n", "", "wall s", "cpu s", "lmzip-cli speed relative to it (wall, cpu)"
  printf "%-20s %8.2f %8.2f\n", "lmzip-cli extract", wl, cl
  printf "%-20s %8.2f %8.2f   %.2fx, %.2fx\n", "unzip", wu, cu, wu / wl, cu / cl
  printf "%-20s %8.2f %8.2f   %.2fx, %.2fx\n", "7zz x", ws, cs, ws / wl, cs / cl
}'
