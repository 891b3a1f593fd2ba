#!/usr/bin/env bash
# One large file on both cores, and the whole program against libdeflate at one thread.
# 1. A 160 MB file of mixed real data (the sample corpus and the sample tree's files, concatenated
#    over and over at run time) added at -6 by
#      lmzip-cli add -6 --threads 1      (chunks one after the other on one thread)
#      lmzip-cli add -6 --threads 2      (chunks on two workers)
#      pigz -6 -p 2 -k -c                (gzip, two threads)
#    in turn, round after round. Printed: median wall and CPU seconds, the medians of the round
#    by round ratios (speed-up of two threads over one and the CPU time two threads cost over one;
#    pigz / lmzip: above 1 lmzip is faster) and the sizes (lmzip two threads against one, and
#    against pigz).
# 2. CPU time (user + system) of `lmzip-cli add -L --threads 1` of each corpus file against
#    `libdeflate-gzip -L -k -c` of it (L = 1, 6, 9), in turn; median ratio libdeflate / lmzip (above
#    1: lmzip uses less) and the size ratio lmzip / libdeflate (archive and gzip framing included).
# Usage: bench/run-large.sh [ROUNDS] (default 5). Needs a build (make build).
set -euo pipefail
bench_name=large
source "$(dirname "$0")/common.sh"
echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "pigz: $(pigz --version 2>&1); libdeflate-gzip: $(libdeflate-gzip -V 2>&1 | head -1); $rounds rounds"

big="$work/large.bin"
while [ ! -s "$big" ] || [ "$(stat -c %s "$big")" -lt 160000000 ]; do
  cat "$data"/corpus/* >> "$big"
  find "$data/tree" -type f -print0 | sort -z | xargs -0 cat >> "$big"
done
truncate -s 160000000 "$big"

# One timed run of "$@": "wall cpu" appended to file $1.
timed() {
  local to=$1
  shift
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>&1
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time" >> "$to"
}
: > "$work/t1"; : > "$work/t2"; : > "$work/pigz"
for ((r = 0; r < rounds; ++r)); do
  rm -f "$work/o1.zip" "$work/o2.zip"
  timed "$work/t1" "$cli" add -j -6 --threads 1 "$work/o1.zip" "$big"
  timed "$work/t2" "$cli" add -j -6 --threads 2 "$work/o2.zip" "$big"
  timed "$work/pigz" sh -c "pigz -6 -p 2 -k -c '$big' > '$work/p.gz'"
done
cmp -s "$work/o1.zip" "$work/o2.zip" || { echo "the archives of 1 and 2 threads differ" >&2; exit 1; }
unzip -tq "$work/o2.zip" >/dev/null
col() { cut -d' ' -f"$2" "$work/$1" | median; }
# (a time below the 10 ms resolution counts as 10 ms)
ratio() { paste "$work/$1" "$work/$2" | awk -v c="$3" '{ printf "%f\n", $(c + 2) / ($c > 0.01 ? $c : 0.01) }' | median; }
s1=$(stat -c %s "$work/o1.zip"); s2=$(stat -c %s "$work/o2.zip"); sp=$(stat -c %s "$work/p.gz")
printf "\n160 MB file, level 6    %8s %8s %11s\n" "wall s" "cpu s" bytes
printf "%-23s %8.2f %8.2f %11d\n" "lmzip-cli --threads 1" "$(col t1 1)" "$(col t1 2)" "$s1"
printf "%-23s %8.2f %8.2f %11d\n" "lmzip-cli --threads 2" "$(col t2 1)" "$(col t2 2)" "$s2"
printf "%-23s %8.2f %8.2f %11d\n" "pigz -6 -p 2" "$(col pigz 1)" "$(col pigz 2)" "$sp"
printf "two threads over one: %.2fx wall, %.3fx the CPU time (medians of rounds), size %.4f of one thread's\n" \
       "$(ratio t2 t1 1)" "$(ratio t1 t2 2)" "$(awk -v a="$s2" -v b="$s1" 'BEGIN { print a / b }')"
printf "pigz / lmzip two threads: %.2fx wall, %.2fx cpu; size lmzip/pigz %.4f\n" \
       "$(ratio t2 pigz 1)" "$(ratio t2 pigz 2)" "$(awk -v a="$s2" -v b="$sp" 'BEGIN { print a / b }')"

printf "\nwhole program, one thread: CPU libdeflate-gzip / lmzip-cli (above 1: lmzip uses less), size lmzip/libdeflate\n"
printf "%-24s" file
for level in 1 6 9; do printf "  %-18s" "-$level cpu, size"; done
echo
for f in "$data"/corpus/*; do
  printf "%-24s" "$(basename "$f")"
  for level in 1 6 9; do
    : > "$work/lm"; : > "$work/ld"
    for ((r = 0; r < rounds; ++r)); do
      rm -f "$work/c.zip"
      timed "$work/lm" "$cli" add -j "-$level" --threads 1 "$work/c.zip" "$f"
      timed "$work/ld" sh -c "libdeflate-gzip -$level -c '$f' > '$work/c.gz'"
    done
    printf "  %5.2fx, %-10.4f" "$(ratio lm ld 2)" \
           "$(awk -v a="$(stat -c %s "$work/c.zip")" -v b="$(stat -c %s "$work/c.gz")" 'BEGIN { print a / b }')"
  done
  echo
done
