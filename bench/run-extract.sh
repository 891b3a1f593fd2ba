#!/usr/bin/env bash
# Extraction benchmark: the sample tree (build/sample-data/tree/include, about 2100 C++ headers,
# 29 MB; made first if missing), packed once by Info-ZIP (zip -r -6), extracted by
#   lmzip-cli extract -d OUT [-o always]     (its default threads: one per core)
#   unzip -q [-o] -d OUT                     (Info-ZIP)
#   7zz x -y -oOUT                           (7-Zip)
# into an empty folder, and over an existing copy of the tree (every file replaced). Runs in turn,
# round after round, so that a drift of the shared machine hits all alike; each round gives the
# ratios rival / lmzip-cli of wall and CPU time (above 1: lmzip-cli is faster), and the medians of
# the rounds are printed with the median times. Every extracted tree is compared with the source.
# Usage: bench/run-extract.sh [ROUNDS] (default 5). Needs a build (make build).
set -euo pipefail
bench_name=extract
source "$(dirname "$0")/common.sh"
tree="$PWD/$data/tree"
describe_run "$tree/include"
(cd "$tree" && zip -q -r -6 "$work/tree.zip" include)
archive="$work/tree.zip"

# One timed run of "$@" (in folder $work): prints "wall cpu".
timed() {
  (cd "$work" && /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>&1)
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}
# Prepares $work/out for the next run: empty, or holding a finished extraction of the tree.
prepare() {
  rm -rf "$work/out"
  mkdir "$work/out"
  [ "$1" = empty ] || (cd "$work/out" && unzip -q "$archive")
}
same() { diff -r "$tree/include" "$work/out/include" >/dev/null || { echo "extracted tree differs: $1" >&2; exit 1; }; }
ratios() { paste "$work/lm" "$work/$1" | awk '{ printf "%f %f\n", $3 / $1, $4 / $2 }'; }
row() {  # label file speed-text
  printf "%-44s %8.2f %8.2f   %s\n" "$1" "$(cut -d' ' -f1 "$work/$2" | median)" "$(cut -d' ' -f2 "$work/$2" | median)" "$3"
}
speed() { printf '%.2fx, %.2fx' "$(ratios "$1" | cut -d' ' -f1 | median)" "$(ratios "$1" | cut -d' ' -f2 | median)"; }

printf "\n%-44s %8s %8s   %s\n" "" "wall s" "cpu s" "vs lmzip-cli (wall, cpu)"
for target in empty existing; do
  overwrite=(); unzipOverwrite=()
  if [ "$target" = existing ]; then overwrite=(-o always); unzipOverwrite=(-o); fi
  : > "$work/lm"; : > "$work/unzip"; : > "$work/7z"
  for ((r = 0; r < rounds; ++r)); do
    prepare "$target"; timed "$cli" extract "$archive" -d out "${overwrite[@]}" >> "$work/lm"; same lmzip-cli
    prepare "$target"; timed unzip -q "${unzipOverwrite[@]}" "$archive" -d out >> "$work/unzip"; same unzip
    prepare "$target"; timed 7zz x -y "$archive" -oout >> "$work/7z"; same 7zz
  done
  echo "into an $target folder:"
  row "  lmzip-cli extract ${overwrite[*]}" lm ""
  row "  unzip ${unzipOverwrite[*]}" unzip "$(speed unzip)"
  row "  7zz x -y" 7z "$(speed 7z)"
done
