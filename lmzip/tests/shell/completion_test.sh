#!/usr/bin/env bash
# lmzip-cli's bash completion, sourced into a plain bash and asked as bash would ask it: the words
# of a command line in COMP_WORDS, the candidates expected in COMPREPLY.
# Usage: completion_test.sh COMPLETION_FILE BIN_DIR (lmzip-cli's folder)
set -euo pipefail
completion=$1 bin=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lmzip-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$scratch"
mkdir -p tree/sub out
printf 'one\n' > tree/alpha.txt
printf 'two\n' > tree/sub/beta.txt
printf 'three\n' > 'tree/with space.txt'
(cd tree && zip -qr ../pack.zip .)
touch notes.txt other.ZIP

# The candidates for the command line "$@" (the last word is the one being completed), sorted,
# space-separated.
candidates() {
  PATH=$bin:$PATH bash --norc -c '
    source "$0"
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _lmzip_cli
    printf "%s\n" "${COMPREPLY[@]}"' "$completion" lmzip-cli "$@" | LC_ALL=C sort | paste -sd' ' -
}
expect() {
  local want=$1
  shift
  local got
  got=$(candidates "$@")
  [ "$got" = "$want" ] || fail "lmzip-cli $*: expected '$want', got '$got'"
}

bash --norc -c "source '$completion' && complete -p lmzip-cli" | grep -q -- '-F _lmzip_cli' ||
  fail "sourcing the completion does not register it for lmzip-cli"

expect "extract" ex
expect "--help --version" --
expect "" extract pack.zip -d out de             # after the archive a word is a pattern, not a command
expect "--help --threads -O -P -d -j -o -p" extract pack.zip -
expect "--help -O -P -q -v" list pack.zip -
expect "always never newer older" extract pack.zip -o ""
expect "CP437 CP850 CP852 CP866" list -O CP
expect "other.ZIP out pack.zip tree" list ""     # archives and folders, not notes.txt
expect "out" extract pack.zip -d o
# Entry names come from the archive, also after options with values, and are quoted for the shell.
expect "alpha.txt" extract pack.zip -d out al
expect "sub/ sub/beta.txt" extract -o always pack.zip su
expect "with\\ space.txt" delete pack.zip wi
expect "" extract missing.zip a                  # no archive, no candidates, no error text
expect "notes.txt" add new.zip no
echo "PASS: lmzip-cli completion"
