#!/usr/bin/env bash
# lmzip part of `make demo`: a sample folder (the README, a UTF-8 name, and pieces of the generated
# sample data of build/sample-data) is zipped with lmzip-cli add, listed, tested and extracted with
# lmzip-cli, the extracted tree is compared with the original, and Info-ZIP unzip checks the
# archive; then one file is updated and one entry deleted, and unzip checks it again; last the
# archive becomes a self-extracting executable, which lists itself and extracts the same tree.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=build/bin/lmzip-cli
[ -x "$cli" ] || { echo "lmzip-cli is not built (make build)" >&2; exit 1; }
data=build/sample-data
scripts/make-sample-data.sh "$data"
work=$(mktemp -d "${TMPDIR:-/tmp}/lmzip-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/sample/docs" "$work/sample/data"
cp README.md "$work/sample/docs/"
printf 'Grüße aus dem Archiv\n' > "$work/sample/docs/grüße.txt"
head -c 200000 "$data/corpus/source-cxx.txt" > "$work/sample/data/source.txt"
head -c 50000 "$data/corpus/random-1m.bin" > "$work/sample/data/random.bin"
mkdir "$work/sample/data/headers"
cp -p "$data"/tree/include/llvm-14/llvm/ADT/{ArrayRef.h,SmallVector.h,StringRef.h} "$work/sample/data/headers/"
echo "== lmzip-cli add -r -9"
"$cli" add "$work/sample.zip" -r -9 -R "$work/sample" .

echo "== lmzip-cli list"
"$cli" list "$work/sample.zip"
echo "== lmzip-cli test"
"$cli" test "$work/sample.zip"
echo "== lmzip-cli extract"
"$cli" extract "$work/sample.zip" -d "$work/out"
diff -r "$work/sample" "$work/out" && echo "extracted tree is identical to the sample folder"
echo "== unzip -t (Info-ZIP's own check of the sample archive)"
unzip -tq "$work/sample.zip"
echo "== lmzip-cli add -u (a changed file) and delete"
sleep 2  # the DOS time of an entry counts in 2-second steps: the change must be newer than that
echo "one more line" >> "$work/sample/docs/README.md"
"$cli" add "$work/sample.zip" -u -r -R "$work/sample" .
"$cli" delete "$work/sample.zip" 'data/random.bin'
unzip -tq "$work/sample.zip"
echo "== lmzip-cli sfx (a self-extracting executable), run with --list and then extracting"
"$cli" sfx "$work/sample.zip" --caption "lmzip demo" --auto-extract
"$work/sample.exe" --list | tail -n 3
mkdir "$work/sfx-out"
(cd "$work/sfx-out" && "$work/sample.exe" >/dev/null)
diff -r -x random.bin "$work/sample" "$work/sfx-out" && echo "the self-extractor wrote the same tree (random.bin was deleted above)"
echo
echo "The archiver's window (Qt 6, needs a display):"
echo "  build/bin/lmzip                      start with the start-up dialog"
echo "  build/bin/lmzip ARCHIVE.zip          open an archive"
echo "  build/bin/lmzip -e -p ARCHIVE.zip DIR extract into DIR and close; -a [-r] [-p] ARCHIVE.zip PATH... adds"
echo "  make screenshots                     pictures of the window and its dialogs in build/screenshots/"
