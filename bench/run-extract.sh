#!/usr/bin/env bash
# Extraction benchmark, two inputs:
#  - tree: the sample tree (build/sample-data/tree/include, about 2100 C++ headers, 29 MB; made
#    first if missing), into an empty folder and over an existing copy of the tree (every file
#    replaced);
#  - small: many small files, made here: 100 folders of 1000 files of 1 KiB of varied text (words
#    and numbers drawn from a seeded generator), into an empty folder.
# Each is packed once by Info-ZIP (zip -r -6) and extracted by
#   lmzip-cli extract -d OUT [-o always]     (its default threads: one per core)
#   unzip -q [-o] -d OUT                     (Info-ZIP)
#   7zz x -y -oOUT                           (7-Zip)
# Runs in turn, round after round, so that a drift of the shared machine hits all alike; each round
# gives the ratios rival / lmzip-cli of wall and CPU time (above 1: lmzip-cli is faster), and the
# medians of the rounds are printed with the median times. Every extracted tree is compared with
# the source.
# Usage: bench/run-extract.sh [ROUNDS] [tree|small|all] (default 5 rounds, all). Needs a build
# (make build).
set -euo pipefail
bench_name=extract
source "$(dirname "$0")/common.sh"
inputs=${2:-all}

# One timed run of "$@" (in folder $work): prints "wall cpu".
timed() {
  (cd "$work" && /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>&1)
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}
ratios() { paste "$work/lm" "$work/$1" | awk '{ printf "%f %f\n", $3 / $1, $4 / $2 }'; }
row() {  # label file speed-text
  printf "%-44s %8.2f %8.2f   %s\n" "$1" "$(cut -d' ' -f1 "$work/$2" | median)" "$(cut -d' ' -f2 "$work/$2" | median)" "$3"
}
speed() { printf '%.2fx, %.2fx' "$(ratios "$1" | cut -d' ' -f1 | median)" "$(ratios "$1" | cut -d' ' -f2 | median)"; }

# Times the three programs on $archive (made from $source/$top) into the targets named (empty,
# existing).
compare() {
  local archive=$1 source=$2 top=$3; shift 3
  # Prepares $work/out for the next run: empty, or holding a finished extraction.
  prepare() {
    rm -rf "$work/out"
    mkdir "$work/out"
    [ "$1" = empty ] || (cd "$work/out" && unzip -q "$archive")
  }
  same() { diff -r "$source/$top" "$work/out/$top" >/dev/null || { echo "extracted tree differs: $1" >&2; exit 1; }; }
  printf "\n%-44s %8s %8s   %s\n" "" "wall s" "cpu s" "vs lmzip-cli (wall, cpu)"
  for target in "$@"; do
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
  rm -rf "$work/out"
}

if [ "$inputs" != small ]; then
  tree="$PWD/$data/tree"
  describe_run "$tree/include"
  (cd "$tree" && zip -q -r -6 "$work/tree.zip" include)
  compare "$work/tree.zip" "$tree" include empty existing
fi
if [ "$inputs" != tree ]; then
  small="$work/small"
  python3 - "$small/many" <<'PY'
import os, random, sys
rng = random.Random(33)
words = ("alpha beta gamma delta epsilon zeta theta kappa lambda sigma omega "
         "north south east west river stone cloud field").split()
for d in range(100):
    folder = os.path.join(sys.argv[1], "d%03d" % d)
    os.makedirs(folder)
    for f in range(1000):
        text = []
        size = 0
        while size < 1024:
            word = rng.choice(words) + (str(rng.randrange(10000)) if rng.random() < 0.3 else "")
            text.append(word)
            size += len(word) + 1
        with open(os.path.join(folder, "f%04d.txt" % f), "w") as out:
            out.write(" ".join(text)[:1024])
PY
  echo
  describe_run "$small/many"
  (cd "$small" && zip -q -r -6 "$work/small.zip" many)
  compare "$work/small.zip" "$small" many empty
fi
