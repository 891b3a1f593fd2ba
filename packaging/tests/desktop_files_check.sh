# Sourced by the install and package tests: check_desktop_files ROOT (the prefix, or usr/ of the
# unpacked packages). When the window (bin/lmzip) is there, its desktop entry with the "Extract
# Here", "Extract To…" and "Compress…" actions, Dolphin's service menus (executable, as KDE wants
# them), the Nautilus scripts (executable) and the Thunar actions must be where the desktops and
# docs/lmzip-app.md say.
check_desktop_files() {
  local root=$1
  [ -x "$root/bin/lmzip" ] || return 0
  local entry=$root/share/applications/lmzip.desktop
  [ -f "$entry" ] || fail "share/applications/lmzip.desktop is not installed"
  grep -q '^Actions=ExtractHere;ExtractTo;Compress;$' "$entry" || fail "lmzip.desktop has no desktop actions"
  if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$entry" || fail "lmzip.desktop does not validate"
  fi
  local f
  for f in kio/servicemenus/lmzip-extract.desktop kio/servicemenus/lmzip-compress.desktop \
           "lmzip/nautilus-scripts/Extract Here" "lmzip/nautilus-scripts/Extract To…" \
           "lmzip/nautilus-scripts/Compress…"; do
    [ -x "$root/share/$f" ] || fail "share/$f is not installed as an executable"
  done
  [ -f "$root/share/lmzip/thunar/uca.xml" ] || fail "share/lmzip/thunar/uca.xml is not installed"
  echo "lmzip: desktop entry, service menus, Nautilus scripts and Thunar actions installed"
}
