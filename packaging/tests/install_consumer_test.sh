#!/usr/bin/env bash
# `cmake --install` of the build into a scratch prefix, then a consumer project outside the tree
# built against it with find_package(kasolink) and with pkg-config, and run.
# Usage: install_consumer_test.sh BUILD_DIR CONSUMER_SOURCE_DIR GENERATOR PROGRAM[,PROGRAM...]
set -euo pipefail
build=$1 consumer=$2 generator=$3
IFS=',' read -r -a programs <<< "$4"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kasolink-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# check_manuals_and_completion ROOT
source "$(dirname "$0")/manuals_check.sh"
# check_desktop_files ROOT
source "$(dirname "$0")/desktop_files_check.sh"

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" || { cat "$scratch/install.log"; fail "cmake --install"; }

for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed"
done
check_manuals_and_completion "$prefix"
check_desktop_files "$prefix"
[ -f "$prefix/include/kasolink.h" ] || fail "include/kasolink.h is not installed"
for doc in kasolink/README.md kasolink/kasolink.md kasolink-dev/examples/receipt.c; do
  [ -f "$prefix/share/doc/$doc" ] || fail "share/doc/$doc is not installed"
done
library=$(find "$prefix" -name 'libkasolink.so.1' | head -1)
[ -n "$library" ] || fail "libkasolink.so.1 is not installed"
# The Python package, when built, drives the installed library.
if [ -d "$prefix/lib/python3/dist-packages/kasolink" ]; then
  version=$(cd "$scratch" && PYTHONPATH=$prefix/lib/python3/dist-packages KASOLINK_LIBRARY=$library \
            PYTHONDONTWRITEBYTECODE=1 python3 -c 'import kasolink; print(kasolink.library_version())' 2>&1) ||
    fail "import kasolink from the prefix: $version"
  [ "$version" = 106 ] || fail "kasolink.library_version() from the prefix: $version"
  echo "python3: import kasolink from the prefix: library version $version"
fi

cmake -S "$consumer" -B "$scratch/consumer" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
      > "$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; fail "consumer project does not configure"; }
cmake --build "$scratch/consumer" > "$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "consumer project does not build"; }
# The programs must use the installed library, not the one in the build folder.
for program in consumer_cmake consumer_pkgconfig; do
  resolved=$(LD_LIBRARY_PATH=$(dirname "$library") ldd "$scratch/consumer/$program" | awk '/libkasolink/ { print $3 }')
  [ "$(realpath "$resolved")" = "$(realpath "$library")" ] || fail "$program loads $resolved, not the installed library"
  out=$(LD_LIBRARY_PATH=$(dirname "$library") "$scratch/consumer/$program") || fail "$program failed: $out"
  echo "$program: $out"
done
echo "PASS: installed tree at a scratch prefix serves find_package(kasolink) and pkg-config"
