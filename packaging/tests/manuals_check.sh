# Sourced by the install and package tests (which define `programs` and `fail`): the manual
# pages of the programs people run must be installed and render without warnings, and lmzip-cli's
# bash completion must be installed where bash-completion finds it and be taken by bash.
# Usage: check_manuals_and_completion ROOT (the installed prefix: ROOT/share/...)
check_manuals_and_completion() {
  local root=$1 p warnings completion
  for p in "${programs[@]}"; do
    case $p in
      kasolink-sim | kasolink-gateway | lmzip-cli | lmzip)
        [ -f "$root/share/man/man1/$p.1.gz" ] || fail "share/man/man1/$p.1.gz is not installed"
        warnings=$(MANWIDTH=80 man --warnings -l "$root/share/man/man1/$p.1.gz" 2>&1 > /dev/null) ||
          fail "man -l $p.1.gz fails"
        [ -z "$warnings" ] || fail "$p.1.gz renders with warnings: $warnings" ;;
    esac
    if [ "$p" = lmzip-cli ]; then
      completion=$root/share/bash-completion/completions/lmzip-cli
      [ -f "$completion" ] || fail "share/bash-completion/completions/lmzip-cli is not installed"
      bash --norc -c "source '$completion' && complete -p lmzip-cli" > /dev/null || fail "no completion for lmzip-cli"
    fi
  done
}
