#!/usr/bin/env bash
# Runs the update fuzz target on its seeds only, keeps each archive it wrote, and has Info-ZIP
# unzip test every one of them (the encrypted seeds and the new entries use the password "test");
# archives holding WinZip AES entries, which unzip 6.0 does not read, are tested by 7zz.
# Every seed must give an archive.
# Usage: check_update_outputs.sh REPLAY_BINARY SEED_DIR
set -euo pipefail
replay=$1
seeds=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/lmzip-update-seeds.XXXXXX")
trap 'rm -rf "$out"' EXIT
LMZIP_FUZZ_OUTPUT_DIR="$out" "$replay" "$seeds" 0
want=$(find "$seeds" -name '*.zip' | wc -l)
got=$(find "$out" -name '*.zip' | wc -l)
if [ "$got" -ne "$want" ]; then
  echo "the writer made $got archives of $want seeds" >&2
  exit 1
fi
for zip in "$out"/*.zip; do
  if 7zz l -slt "$zip" | grep -q '^Method = AES'; then
    7zz t -ptest "$zip" >/dev/null || { echo "7zz t failed on $zip (from the seeds, in order)" >&2; exit 1; }
  else
    unzip -tq -P test "$zip" || { echo "unzip -t failed on $zip (from the seeds, in order)" >&2; exit 1; }
  fi
done
echo "$got archives written from the seeds, unzip -t found every one clean"
