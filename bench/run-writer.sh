#!/usr/bin/env bash
# Archive writer benchmark: a new archive of the sample tree (build/sample-data/tree/include, about
# 2100 C++ headers, 29 MB; made first if missing) by
#   lmzip-cli add -r -N            (N = 1, 6, 9)
#   zip -q -r -N                   (Info-ZIP)
#   7zz a -tzip -mx=M -mmt=1       (M = 1, 5, 9; one thread, as the engine)
# run in turn, round after round (lmzip, zip, 7zz, lmzip, ...), so that a drift of the shared
# machine's speed hits all three alike. Each round gives the ratios rival / lmzip-cli of wall and
# CPU time (user + system; above 1: lmzip-cli is faster); the medians of the rounds are printed,
# with the median times and the archive sizes as ratios lmzip / rival (below 1: smaller).
# Usage: bench/run-writer.sh [ROUNDS] (default 5). Needs a build (make build).
set -euo pipefail
bench_name=writer
source "$(dirname "$0")/common.sh"
tree="$data/tree"
describe_run "$tree/include"
echo "zip: $(zip -v | sed -n 2p | sed 's/^ *//'); 7zz: $(7zz | sed -n 2p | cut -d: -f1)"

# One timed run: "wall cpu" of "$@", run in the tree's folder, output archive $work/out.zip.
timed() {
  rm -f "$work/out.zip"
  (cd "$tree" && /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>&1)
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}


printf "\n%-5s %-22s %8s %8s %11s   %-28s %s\n" level contender "wall s" "cpu s" bytes \
       "speed vs lmzip (wall, cpu)" "size lmzip/it"
for level in 1 6 9; do
  sevenLevel=$level
  [ "$level" = 6 ] && sevenLevel=5
  : > "$work/lm" ; : > "$work/zip" ; : > "$work/7z"
  for ((r = 0; r < rounds; ++r)); do
    timed "$cli" add "$work/out.zip" -r "-$level" include >> "$work/lm"
    lmSize=$(stat -c %s "$work/out.zip")
    timed zip -q -r "-$level" "$work/out.zip" include >> "$work/zip"
    zipSize=$(stat -c %s "$work/out.zip")
    timed 7zz a -tzip "-mx=$sevenLevel" -mmt=1 "$work/out.zip" include >> "$work/7z"
    sevenSize=$(stat -c %s "$work/out.zip")
  done
  # Round by round ratios, then their medians.
  ratios() { paste "$work/lm" "$work/$1" | awk '{ printf "%f %f\n", $3 / $1, $4 / $2 }'; }
  zipWall=$(ratios zip | cut -d' ' -f1 | median); zipCpu=$(ratios zip | cut -d' ' -f2 | median)
  sevenWall=$(ratios 7z | cut -d' ' -f1 | median); sevenCpu=$(ratios 7z | cut -d' ' -f2 | median)
  row() {  # name file bytes speed-text size-text
    printf "%-5s %-22s %8.2f %8.2f %11d   %-28s %s\n" "$level" "$1" "$(cut -d' ' -f1 "$work/$2" | median)" \
           "$(cut -d' ' -f2 "$work/$2" | median)" "$3" "$4" "$5"
  }
  row "lmzip-cli add -$level" lm "$lmSize" "" ""
  row "zip -$level" zip "$zipSize" "$(printf '%.2fx, %.2fx' "$zipWall" "$zipCpu")" \
      "$(awk -v a="$lmSize" -v b="$zipSize" 'BEGIN { printf "%.4f", a / b }')"
  row "7zz -mx=$sevenLevel -mmt=1" 7z "$sevenSize" "$(printf '%.2fx, %.2fx' "$sevenWall" "$sevenCpu")" \
      "$(awk -v a="$lmSize" -v b="$sevenSize" 'BEGIN { printf "%.4f", a / b }')"
done
# The archive of the last lmzip round must be sound: Info-ZIP tests it.
timed "$cli" add "$work/out.zip" -r -9 include >/dev/null
unzip -tq "$work/out.zip" >/dev/null && echo && echo "unzip -t: the lmzip-cli archive is clean"
