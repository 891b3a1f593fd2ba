#!/usr/bin/env bash
# Compression method benchmark, two parts, each rival timed in the same run, round after round:
#  1. writing: a new archive of the sample tree (build/sample-data/tree/include) by
#     lmzip-cli add -r --method zstd (Zstandard's default level, the scale's -6) against
#     lmzip-cli add -r -6 (the engine's own deflate); one thread each (--threads 1), so that the
#     codecs compare and not the scheduling;
#  2. reading: one entry of the corpus's files concatenated (build/sample-data/corpus), written by
#     lmzip-cli add --method M for bzip2, xz and zstd, extracted by lmzip-cli, against the
#     library's own tool decompressing the same data compressed by itself at the same level
#     (bzip2 -9 -> bzip2 -d, xz -6 -> xz -d, zstd -3 -> zstd -d), output to a file either way.
#     Deflate64 has no command-line tool of its own: 7-Zip's zip (-mm=Deflate64) is extracted by
#     lmzip-cli and by 7zz x -mmt=1.
# Each round gives the ratios rival / lmzip-cli of wall and CPU time (above 1: lmzip-cli is
# faster); the medians of the rounds are printed with the median times and the sizes.
# Usage: bench/run-methods.sh [ROUNDS] (default 5). Needs a build (make build).
set -euo pipefail
bench_name=methods
source "$(dirname "$0")/common.sh"
tree="$data/tree"
describe_run "$tree/include"
echo "bzip2 $(bzip2 --version 2>&1 | sed -n 1p | sed 's/.*Version //; s/,.*//'); $(xz --version | head -1);" \
     "$(zstd --version | sed 's/ by.*//'); 7zz: $(7zz | sed -n 2p | cut -d: -f1)"

# "wall cpu" of "$@" run in folder $1 (the rest is the command).
timed_in() {
  local dir=$1
  shift
  (cd "$dir" && /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>&1) ||
    { echo "failed: $*" >&2; exit 1; }
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}
# The median ratios "wall cpu" of file $2 over file $1 (rival over lmzip).
ratio() { paste "$work/$1" "$work/$2" | awk '{ printf "%f %f\n", $3 / $1, $4 / $2 }' > "$work/r";
          echo "$(cut -d' ' -f1 "$work/r" | median) $(cut -d' ' -f2 "$work/r" | median)"; }
med() { cut -d' ' -f"$2" "$work/$1" | median; }

echo
echo "--- writing the tree: lmzip-cli add -r --method zstd against lmzip-cli add -r -6 (deflate) ---"
: > "$work/zstd"; : > "$work/deflate"
for ((r = 0; r < rounds; ++r)); do
  rm -f "$work/z.zip"; timed_in "$tree" "$cli" add "$work/z.zip" -r --threads 1 --method zstd include >> "$work/zstd"
  rm -f "$work/d.zip"; timed_in "$tree" "$cli" add "$work/d.zip" -r --threads 1 -6 include >> "$work/deflate"
done
read -r wall cpu < <(ratio zstd deflate)
zs=$(stat -c %s "$work/z.zip"); ds=$(stat -c %s "$work/d.zip")
printf "%-28s %8s %8s %11s\n" "" "wall s" "cpu s" bytes
printf "%-28s %8.2f %8.2f %11d\n" "lmzip-cli --method zstd" "$(med zstd 1)" "$(med zstd 2)" "$zs"
printf "%-28s %8.2f %8.2f %11d\n" "lmzip-cli -6 (deflate)" "$(med deflate 1)" "$(med deflate 2)" "$ds"
awk -v w="$wall" -v c="$cpu" -v a="$zs" -v b="$ds" 'BEGIN {
  printf "zstd is %.2fx (wall) and %.2fx (cpu) as fast as deflate -6; size zstd/deflate %.4f\n", w, c, a / b }'
7zz t "$work/z.zip" >/dev/null && echo "7zz t: the zstd archive is clean"

echo
echo "--- reading one entry: lmzip-cli extract against the library's own tool ---"
mkdir -p "$work/in"
cat "$data"/corpus/* > "$work/in/corpus.bin"
echo "data: corpus files concatenated, $(stat -c %s "$work/in/corpus.bin") bytes"
printf "%-10s %-26s %8s %8s %11s   %s\n" method contender "wall s" "cpu s" bytes "tool speed / lmzip (wall, cpu)"
read_row() {  # method lmzip-archive tool-label tool-command...
  local method=$1 archive=$2 label=$3
  shift 3
  : > "$work/lm"; : > "$work/tool"
  for ((r = 0; r < rounds; ++r)); do
    rm -rf "$work/x"; mkdir "$work/x"
    timed_in "$work" "$cli" extract "$archive" -d "$work/x" >> "$work/lm"
    cmp -s "$work/x/corpus.bin" "$work/in/corpus.bin" || { echo "lmzip-cli output differs ($method)" >&2; exit 1; }
    rm -rf "$work/x"; mkdir "$work/x"
    timed_in "$work" "$@" >> "$work/tool"
  done
  read -r wall cpu < <(ratio lm tool)
  printf "%-10s %-26s %8.2f %8.2f %11d\n" "$method" "lmzip-cli extract" "$(med lm 1)" "$(med lm 2)" "$(stat -c %s "$archive")"
  printf "%-10s %-26s %8.2f %8.2f %11s   %.2fx, %.2fx\n" "" "$label" "$(med tool 1)" "$(med tool 2)" "" \
         "$(awk -v v="$wall" 'BEGIN { print 1 / v }')" "$(awk -v v="$cpu" 'BEGIN { print 1 / v }')"
}
for spec in "bzip2 9 bzip2" "xz 6 xz" "zstd 3 zstd"; do
  read -r method level tool <<< "$spec"
  (cd "$work/in" && "$cli" add "$work/$method.zip" --method "$method" --level "$level" corpus.bin >/dev/null)
  "$tool" -"$level" -c "$work/in/corpus.bin" > "$work/corpus.$tool"
  read_row "$method" "$work/$method.zip" "$tool -d" sh -c "$tool -d -c \"\$0\" > x/corpus.bin" "$work/corpus.$tool"
done
(cd "$work/in" && 7zz a -tzip -mm=Deflate64 -mmt=1 "$work/d64.zip" corpus.bin >/dev/null)
read_row Deflate64 "$work/d64.zip" "7zz x -mmt=1" 7zz x -mmt=1 -ox "$work/d64.zip"
echo "(tool speed / lmzip below 1: lmzip-cli is faster; within 10 % means at least 0.91)"
