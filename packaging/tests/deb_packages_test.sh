#!/usr/bin/env bash
# `cpack -G DEB` into a scratch folder: one package per deliverable, each with its dependencies
# declared; every package unpacked with `dpkg-deb -x` and every program in it run with --help.
# Usage: deb_packages_test.sh BUILD_DIR PACKAGE[,PACKAGE...] PROGRAM[,PROGRAM...] VERSION
set -euo pipefail
build=$1 version=$4
IFS=',' read -r -a packages <<< "$2"
IFS=',' read -r -a programs <<< "$3"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kasolink-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack -G DEB"; }

# check_manuals_and_completion ROOT
source "$(dirname "$0")/manuals_check.sh"
# check_desktop_files ROOT
source "$(dirname "$0")/desktop_files_check.sh"

root=$scratch/root
for package in "${packages[@]}"; do
  debs=("$scratch/out/${package}_${version}_"*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single ${package}_${version}_*.deb in: $(ls "$scratch/out")"
  deb=${debs[0]}
  [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "$deb names another package"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "$package: Depends: $depends"
  # Programs and libraries need at least the C library; the -dev package its run-time package.
  # A Python package: the library of the same version and python3.
  case $package in
    *-dev) [[ $depends == *"${package%-dev} (= $version)"* ]] || fail "$package does not depend on ${package%-dev} (= $version)" ;;
    python3-*)
      [[ $depends == *"${package#python3-} (= $version)"* && $depends == *python3* ]] ||
        fail "$package does not depend on ${package#python3-} (= $version) and python3" ;;
    *)     [[ $depends == *libc6* ]] || fail "$package declares no dependency on libc6 (dpkg-shlibdeps)" ;;
  esac
  dpkg-deb -x "$deb" "$root"
done

check_manuals_and_completion "$root/usr"
check_desktop_files "$root/usr"
library=$(find "$root" -name 'libkasolink.so.1' | head -1)
export LD_LIBRARY_PATH=${library:+$(dirname "$library")}
for p in "${programs[@]}"; do
  [ -x "$root/usr/bin/$p" ] || fail "no package holds usr/bin/$p"
done
for program in "$root"/usr/bin/*; do
  out=$("$program" --help 2>&1) || fail "$(basename "$program") --help exits with $?: $out"
  [ -n "$out" ] || fail "$(basename "$program") --help prints nothing"
  echo "$(basename "$program") --help: $(head -1 <<< "$out")"
done
# The gateway's package brings its systemd unit, of Type=notify.
if [[ " ${packages[*]} " == *" kasolink-gateway "* ]]; then
  unit=$root/usr/lib/systemd/system/kasolink-gateway.service
  [ -f "$unit" ] || fail "kasolink-gateway holds no usr/lib/systemd/system/kasolink-gateway.service"
  grep -q '^Type=notify$' "$unit" || fail "kasolink-gateway.service is not Type=notify"
fi
# The Python package imports from Debian's module folder and drives the unpacked library.
if [[ " ${packages[*]} " == *" python3-kasolink "* ]]; then
  site=$root/usr/lib/python3/dist-packages
  out=$(cd "$scratch" && PYTHONPATH=$site KASOLINK_LIBRARY=$library PYTHONDONTWRITEBYTECODE=1 python3 -c \
        'import kasolink; print(kasolink.__version__, kasolink.library_version(), kasolink.__file__)' 2>&1) ||
    fail "import kasolink from $site: $out"
  [[ $out == "$version 106 $site/kasolink/__init__.py" ]] || fail "python3-kasolink: $out"
  echo "python3-kasolink: import kasolink: $out"
fi
echo "PASS: ${packages[*]} unpack and their programs run"
