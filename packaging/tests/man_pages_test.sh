#!/usr/bin/env bash
# The manual pages as written: each renders with `man -l` without a warning, and names every
# option its program's --help names (a new option must reach the manual too).
# Usage: man_pages_test.sh MAN_DIR BIN_DIR PROGRAM[,PROGRAM...]
set -euo pipefail
man_dir=$1 bin=$2
IFS=',' read -r -a programs <<< "$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

for program in "${programs[@]}"; do
  page=$man_dir/$program.1
  [ -f "$page" ] || fail "no manual page $page"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null) || fail "man -l $page fails"
  [ -z "$warnings" ] || fail "$program.1 renders with warnings: $warnings"
  text=$(MANWIDTH=80 man -l "$page" 2> /dev/null | col -b)
  grep -q "^NAME" <<< "$text" && grep -q "^SYNOPSIS" <<< "$text" || fail "$program.1 has no NAME or SYNOPSIS"
  # The window's --help opens a dialog; its switches are checked by hand.
  [ "$program" = lmzip ] && continue
  help=$("$bin/$program" --help 2>&1) || fail "$program --help exits with $?"
  # Long options, and the short ones at the head of a usage line ("  -d DESTDIR   ...").
  options=$( (grep -oE -- '--[a-z][a-z-]+' <<< "$help"; (grep -oE '^ +-[a-zA-Z0-9]\b' <<< "$help" || true) | tr -d ' ') | sort -u)
  for option in $options; do
    # As a word of its own: -p is not found in --default-path.
    grep -qE -- "(^|[^a-zA-Z-])$option([^a-zA-Z-]|\$)" <<< "$text" || fail "$program.1 does not mention $option, which --help names"
  done
  echo "$program.1: renders cleanly, names all $(wc -w <<< "$options") options of --help"
done
echo "PASS: manual pages"
