#!/usr/bin/env bash
# AES-256 benchmark: the sample tree (build/sample-data/tree/include, about 2100 C++ headers,
# 29 MB; made first if missing) packed with WinZip AES-256 and extracted again, by
#   lmzip-cli add -r -N --aes -P PW           against  7zz a -tzip -mx=M -mem=AES256 -mmt=1 -pPW
#   lmzip-cli extract -P PW                   against  7zz x -pPW -mmt=1
# with N = 0 / M = 0 (stored: what is left is reading, CRC, AES-CTR, HMAC-SHA1, PBKDF2 per entry and
# writing) and N = 6 / M = 5 (each tool's default deflate). Both extract the same archive, the one
# 7zz made. Runs in turn, round after round, so that a drift of the shared machine hits both alike;
# each round gives the ratios 7zz / lmzip-cli of wall and CPU time (user + system; above 1:
# lmzip-cli is faster), and the medians of the rounds are printed with the median times.
# Then the case where the key derivation is nearly all the work: 2,000 small generated files
# (0.5-4 KB of text) packed by 7zz with AES-256 and extracted on one thread by each,
#   lmzip-cli extract -P PW --threads 1      against  7zz x -mmt=1 -pPW
# with the same rounds and ratios.
# Usage: bench/run-aes.sh [ROUNDS] (default 5). Needs a build (make build).
set -euo pipefail
bench_name=aes
source "$(dirname "$0")/common.sh"
tree="$PWD/$data/tree"
pw="bench AES password"
describe_run "$tree/include"
echo "7zz: $(7zz | sed -n 2p | cut -d: -f1); libcrypto: $(openssl version)"

# One timed run of "$@" in folder $1: prints "wall cpu".
timed() {
  local dir=$1
  shift
  (cd "$dir" && /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>&1)
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}
ratios() { paste "$work/$1" "$work/$2" | awk '{ printf "%f %f\n", $3 / $1, $4 / $2 }'; }
speed() { printf '%.2fx, %.2fx' "$(ratios "$1" "$2" | cut -d' ' -f1 | median)" "$(ratios "$1" "$2" | cut -d' ' -f2 | median)"; }
row() {  # label file speed-text
  printf "%-40s %8.2f %8.2f   %s\n" "$1" "$(cut -d' ' -f1 "$work/$2" | median)" "$(cut -d' ' -f2 "$work/$2" | median)" "$3"
}

printf "\n%-40s %8s %8s   %s\n" "" "wall s" "cpu s" "lmzip-cli vs 7zz (wall, cpu)"
for level in 0 6; do
  sevenLevel=$level
  [ "$level" = 6 ] && sevenLevel=5
  : > "$work/lm-add"; : > "$work/7z-add"; : > "$work/lm-x"; : > "$work/7z-x"
  for ((r = 0; r < rounds; ++r)); do
    rm -f "$work/lm.zip" "$work/7z.zip"
    timed "$tree" "$cli" add "$work/lm.zip" -r "-$level" --aes -P "$pw" include >> "$work/lm-add"
    timed "$tree" 7zz a -tzip "-mx=$sevenLevel" -mem=AES256 -mmt=1 "-p$pw" "$work/7z.zip" include >> "$work/7z-add"
    rm -rf "$work/out"; mkdir "$work/out"
    timed "$work/out" "$cli" extract "$work/7z.zip" -P "$pw" >> "$work/lm-x"
    rm -rf "$work/out"; mkdir "$work/out"
    timed "$work/out" 7zz x -mmt=1 "-p$pw" "$work/7z.zip" >> "$work/7z-x"
  done
  row "lmzip-cli add -$level --aes" lm-add ""
  row "7zz a -mx=$sevenLevel -mem=AES256 -mmt=1" 7z-add "$(speed lm-add 7z-add)"
  row "lmzip-cli extract (7zz's -mx=$sevenLevel archive)" lm-x ""
  row "7zz x -mmt=1" 7z-x "$(speed lm-x 7z-x)"
  echo "sizes: lmzip $(stat -c %s "$work/lm.zip"), 7zz $(stat -c %s "$work/7z.zip")"
done

# 2,000 small files: 4 x 1000 rounds of HMAC-SHA1 per entry against a few KB of data.
small="$work/small"
mkdir -p "$small/files"
awk -v dir="$small/files" 'BEGIN {
  srand(2000); split("alpha beta gamma delta zip file data key salt round", w, " ")
  for (f = 0; f < 2000; ++f) {
    name = sprintf("%s/f%04d.txt", dir, f); size = 500 + int(rand() * 3500); line = ""; n = 0
    while (n < size) { word = w[1 + int(rand() * 10)]; line = line word (rand() < 0.1 ? "\n" : " "); n += length(word) + 1 }
    printf "%s", line > name; close(name)
  }
}'
(cd "$small" && 7zz a -tzip -mx=5 -mem=AES256 -mmt=1 "-p$pw" "$work/small.zip" files >/dev/null)
: > "$work/lm-small"; : > "$work/7z-small"
for ((r = 0; r < rounds; ++r)); do
  rm -rf "$work/out"; mkdir "$work/out"
  timed "$work/out" "$cli" extract "$work/small.zip" -P "$pw" --threads 1 >> "$work/lm-small"
  if [ "$r" = 0 ] && ! diff -r "$small/files" "$work/out/files" >/dev/null; then
    echo "lmzip-cli extracted the small files wrongly" >&2
    exit 1
  fi
  rm -rf "$work/out"; mkdir "$work/out"
  timed "$work/out" 7zz x -mmt=1 "-p$pw" "$work/small.zip" >> "$work/7z-small"
done
echo
echo "2000 small files ($(du -sb "$small/files" | cut -f1) bytes), AES-256 archive by 7zz -mx=5:"
row "lmzip-cli extract --threads 1" lm-small ""
row "7zz x -mmt=1" 7z-small "$(speed lm-small 7z-small)"

# The archive of the last lmzip round must be sound: 7zz tests it.
7zz t "-p$pw" "$work/lm.zip" >/dev/null && echo && echo "7zz t: the lmzip-cli AES archive is clean"
