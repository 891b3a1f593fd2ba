#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests, the demo and the benchmarks need.
# Idempotent: asks apt only for what is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang llvm libclang-rt-14-dev
  qt6-base-dev
  # the desktop application's direct save of a drag out sets a property over Qt's XCB connection
  libxcb1-dev
  zlib1g-dev libdeflate-dev
  # rivals of the speed benchmarks: pigz (one large file on several cores) and libdeflate's own
  # gzip tool (whole-program CPU time)
  pigz libdeflate-tools
  zip unzip 7zip python3
  # kasolink for Python: its tests run with pytest in a fresh venv (kasolink/python/tests)
  python3-venv python3-pytest
  time
  # kasolink-sim draws QR codes with libqrencode and saves printed images as PNG (libpng); the
  # end-to-end tests read the saved QR codes back with zbarimg
  libqrencode-dev libpng-dev zbar-tools
  # kasolink-gateway: HTTP (cpp-httplib), JSON (nlohmann), the job database (SQLite) and the
  # systemd notification; curl for its benchmark's and its users' requests
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libsystemd-dev curl
  # cpack -G DEB: dpkg-shlibdeps (dpkg-dev) and file declare the packages' dependencies; .ci/run
  # clones with git
  dpkg-dev file git
  # The files scripts/make-sample-data.sh builds the sample data from (fixed versions in
  # docs/sample-data.md)
  manpages manpages-dev libstdc++-12-dev clang-tidy-14 llvm-14-dev
  shared-mime-info iso-codes xkb-data adwaita-icon-theme openssl
  # WinZip AES entries: AES and HMAC-SHA1 from OpenSSL's libcrypto, PBKDF2 from Nettle
  libssl-dev nettle-dev
  # Names of legacy archives: their code page detected with uchardet (converted with iconv, which
  # glibc has); the manual pages' test renders them with man (man-db, groff)
  libuchardet-dev man-db
  # lmzip's bzip2, LZMA/xz and Zstandard entries (the packages declare the run-time libraries
  # through dpkg-shlibdeps); zstd and xz-utils are the rivals of the method benchmarks
  libbz2-dev liblzma-dev libzstd-dev zstd xz-utils bzip2
  # lmzip (the desktop application): screenshots on a real X server (xvfb-run, xauth), the icon
  # themes of its toolbar, xdg-open/xdg-mime for viewing entries
  xvfb xauth hicolor-icon-theme xdg-utils
  # its desktop entry and file-manager menus are checked with desktop-file-validate
  desktop-file-utils
  # kasolink for Windows: the mingw-w64 cross compilers (posix threads: std::thread, std::mutex),
  # GoogleTest's sources to build it for Windows, wine64 to run the x64 tests
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix googletest wine64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
