#!/usr/bin/env bash
# Builds the sample data of the tests, the demo and the benchmarks from files of Debian packages
# that scripts/deps.sh installs, byte for byte the same on every Debian 12 machine:
#   DEST/corpus/  six codec files (text, C++ source, ELF binary, XML/JSON, already compressed, random)
#   DEST/tree/include/  a directory tree of 2,086 headers for whole-archive work
# Usage: scripts/make-sample-data.sh DEST      (DEST defaults to build/sample-data)
#
# Made once: a finished DEST holds a stamp and is left alone. Every file is checked against the
# checksum recorded below when it is made; a difference (a point release of a package changed its
# bytes) stops the script with the file and the package named. Several callers at once (parallel
# ctest runs, make demo beside make bench) are safe: one builds under a lock into a scratch folder
# that is renamed into place when complete; the others wait for the lock and find the stamp.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
dest=${1:-$here/../build/sample-data}
mkdir -p "$(dirname "$dest")"
dest=$(cd "$(dirname "$dest")" && pwd)/$(basename "$dest")
stamp=$dest/.complete

# file | bytes | sha256 | the packages it is made from
corpus_files=(
  "text-man.txt|8388608|f89f9a009ab125c6f8277ef9eb90e5430e35f3759052c3d5f5db91eb86d3f4c8|manpages manpages-dev"
  "source-cxx.txt|8388608|d29343ebec7ebe74d4939c1af4e0ce708ecebbc098d19705bccda8f84e35a94a|libstdc++-12-dev"
  "elf-x86_64.bin|9708096|3b32b750cb803e8e80e02fdb47c9fb9c7ac2616002e65a7e6d0a2037639fe60a|clang-tidy-14"
  "data-xml-json.txt|5724558|ca5c2c598a7e754a77ff64cccb94efa6e88dc2b1eb51fb72defed8b92b235f6c|shared-mime-info iso-codes xkb-data"
  "compressed-png-gz.bin|7196226|9c253b77fd60d8df2e3671992c2361827d74beb18e64bc977c6f50702806c350|adwaita-icon-theme manpages-dev"
  "random-1m.bin|1048576|45092af0dbc79ae24d163ed558a4b603980a99b22e03caf732eb53ed105e2065|openssl"
)
# The tree, folder by folder under /usr/include: folder | files | digest | package. A digest is the
# sha256 of the sorted `sha256sum` lines of the folder's files (paths from tree/, "include/...").
tree_parts=(
  "c++/12|783|25b615877c95c30268226b78c5f0d2aacae230a4c7db0c443079ee5dad2f56b3|libstdc++-12-dev"
  "llvm-14/llvm/ADT|93|507f2d6ca21195844c67cfb2038ea707ff55ff432b6ccd06b182eaf011599a1a|llvm-14-dev"
  "llvm-14/llvm/Analysis|135|e7da0056b37acd4d93bf1210cee619bd186322ecdbef2dfef47c80650dbbd40e|llvm-14-dev"
  "llvm-14/llvm/CodeGen|196|d9981ee0896f2f11e878a8c8e409b3d12219a85c0c73bc248cc207a97312e3bf|llvm-14-dev"
  "llvm-14/llvm/DebugInfo|240|d59b74d0e91641e94c4e5636c7a508a098f9fbd12ba24048b734080d1b656729|llvm-14-dev"
  "llvm-14/llvm/IR|137|45751bf70ba388a67e4217b26ca7aaa3e45496210399b3d93275366cfa09137a|llvm-14-dev"
  "llvm-14/llvm/MC|86|cf65d42d54f36f7b67a10b8eecf54a1f4b3280591e266b54bc3f1c837e3deaba|llvm-14-dev"
  "llvm-14/llvm/Support|193|6deecc63578b4a9242fe0c369a04a5754bcc5d004d8cf4b48e5fd35d0fe6fd1e|llvm-14-dev"
  "llvm-14/llvm/Transforms|223|803b7e1f73dfa69efd0e0d4bc039a8535f27f2eee9bb70a08b61b3cefe61d845|llvm-14-dev"
)
# The whole tree: files, bytes and the digest of all of include/.
tree_files=2086
tree_bytes=28895665
tree_digest=d105cf19f65813da6e56d19730f3b076a7e4471439373cd50a8b046bdd05fd09

[ -f "$stamp" ] && exit 0

# The regular (non-symlink) files ending in .gz that package $1 installs, sorted, NUL-separated.
pkg_gz() {
  dpkg -L "$1" | grep '\.gz$' | sort | while read -r f; do
    [ -f "$f" ] && [ ! -L "$f" ] && printf '%s\0' "$f"
  done
}

# Regular files found by `find "$@"`, sorted by full path, NUL-separated.
sorted_files() { find "$@" -type f -print0 | sort -z; }

# sha256 of the sorted `sha256sum` lines of the files under the folders given.
digest_of() { sorted_files "$@" | xargs -0 sha256sum | sha256sum | cut -d' ' -f1; }

# Writes corpus file $1 into the current folder. `head -c` ends the pipes it cuts early, so a
# broken pipe upstream is no failure here (pipefail off, its message dropped); the checksum judges
# the result.
make_corpus_file() {
  set +o pipefail
  case $1 in
    text-man.txt)   { pkg_gz manpages; pkg_gz manpages-dev; } | xargs -0 zcat 2>/dev/null | head -c 8388608 ;;
    source-cxx.txt) sorted_files /usr/include/c++/12 | xargs -0 cat 2>/dev/null | head -c 8388608 ;;
    elf-x86_64.bin) cat /usr/lib/llvm-14/bin/clang-tidy ;;
    data-xml-json.txt)
      { printf '%s\0' /usr/share/mime/packages/freedesktop.org.xml
        sorted_files /usr/share/xml/iso-codes -name '*.xml'
        sorted_files /usr/share/iso-codes/json -name '*.json'
        printf '%s\0' /usr/share/X11/xkb/rules/base.xml /usr/share/X11/xkb/rules/base.extras.xml
      } | xargs -0 cat ;;
    compressed-png-gz.bin)
      { sorted_files /usr/share/icons/Adwaita -name '*.png'; pkg_gz manpages-dev; } | xargs -0 cat ;;
    # AES-256-CTR keystream, key 32 bytes of 0x01, IV 0: the same bytes with any OpenSSL.
    random-1m.bin)
      head -c 1048576 /dev/zero |
        openssl enc -aes-256-ctr -nosalt -K "$(printf '01%.0s' $(seq 32))" -iv 00000000000000000000000000000000 ;;
  esac > "$1"
}

# Names the packages behind a mismatch and their installed versions, then stops.
mismatch() {
  local what=$1 packages=$2
  echo "make-sample-data: $what" >&2
  echo "  made from: $(dpkg-query -W -f='${Package} ${Version}  ' $packages 2>&1)" >&2
  echo "  A point release of one of these packages probably changed the bytes. Compare with the" >&2
  echo "  versions in docs/sample-data.md and update the recorded values in $0 on purpose." >&2
  exit 1
}

missing=()
for p in $(for row in "${corpus_files[@]}" "${tree_parts[@]}"; do echo "${row##*|}"; done | tr ' ' '\n' | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] || { echo "make-sample-data: not installed: ${missing[*]} (run make deps)" >&2; exit 1; }

exec 9> "$dest.lock"
flock 9
[ -f "$stamp" ] && exit 0   # another caller finished it while this one waited

scratch=$(mktemp -d "$dest.new.XXXXXX")
chmod 755 "$scratch"
trap 'rm -rf "$scratch"' EXIT
echo "make-sample-data: building $dest from installed packages"

mkdir "$scratch/corpus"
for row in "${corpus_files[@]}"; do
  IFS='|' read -r name bytes sum packages <<< "$row"
  (cd "$scratch/corpus" && make_corpus_file "$name")
  got=$(sha256sum < "$scratch/corpus/$name" | cut -d' ' -f1)
  size=$(stat -c %s "$scratch/corpus/$name")
  [ "$size" = "$bytes" ] && [ "$got" = "$sum" ] ||
    mismatch "corpus/$name differs from the recorded file: $size bytes, sha256 $got (expected $bytes bytes, $sum)" "$packages"
done

# The tree: copied file by file with tar, modes normalised to 644/755 and every time to
# 2024-01-01 00:00:00 UTC, so that archives of it are comparable across machines.
mkdir -p "$scratch/tree/include"
for row in "${tree_parts[@]}"; do
  (cd /usr/include && find "${row%%|*}" -type f)
done | sort > "$scratch/tree.list"
tar -C /usr/include --no-recursion -T "$scratch/tree.list" -cf - | tar -C "$scratch/tree/include" -xf -
rm "$scratch/tree.list"
find "$scratch/tree/include" -type d -exec chmod 755 {} +
find "$scratch/tree/include" -type f -exec chmod 644 {} +
find "$scratch/tree/include" -depth -exec touch -h -d '2024-01-01 00:00:00 UTC' {} +
cd "$scratch/tree"
for row in "${tree_parts[@]}"; do
  IFS='|' read -r folder files sum package <<< "$row"
  count=$(find "include/$folder" -type f | wc -l)
  got=$(digest_of "include/$folder")
  [ "$count" = "$files" ] && [ "$got" = "$sum" ] ||
    mismatch "tree/include/$folder differs from the recorded folder: $count files, digest $got (expected $files files, $sum)" "$package"
done
count=$(find include -type f | wc -l)
total=$(find include -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
got=$(digest_of include)
[ "$count" = "$tree_files" ] && [ "$total" = "$tree_bytes" ] && [ "$got" = "$tree_digest" ] ||
  mismatch "tree/include differs from the recorded tree: $count files, $total bytes, digest $got (expected $tree_files files, $tree_bytes bytes, $tree_digest)" "libstdc++-12-dev llvm-14-dev"
cd - > /dev/null

touch "$scratch/.complete"
rm -rf "$dest"
mv "$scratch" "$dest"
trap - EXIT
echo "make-sample-data: done (6 corpus files, tree of $count files)"
