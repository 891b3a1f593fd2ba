# Shared by the bench/run-*.sh scripts that time lmzip-cli against its rivals on the sample tree:
# source it after `set -euo pipefail` with the script's name. Sets `cli` (this build's lmzip-cli,
# which must exist), `rounds` (the script's first argument, default 5), `data` (the sample data,
# made first if missing) and `work` (a private folder removed on exit), and defines `median`.
cd "$(dirname "$0")/.."
cli="$PWD/build/bin/lmzip-cli"
[ -x "$cli" ] || { echo "build first (make build)" >&2; exit 1; }
rounds=${1:-5}
data=build/sample-data
scripts/make-sample-data.sh "$data" >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/lmzip-bench-$bench_name.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Prints the machine (CPU, cores, load) and the input tree ($1: a folder of the sample tree) with the
# number of rounds, the first lines of every tree benchmark.
describe_run() {
  echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "input: $(find "$1" -type f | wc -l) files, $(du -sb "$1" | cut -f1) bytes; $rounds rounds"
}
