#!/usr/bin/env bash
# Runs a Windows program of kasolink (a test program, an example host) under wine64 against the
# simulator of a Linux build.
#   scripts/wine-test.sh SIMULATOR PROGRAM [ARGUMENTS...]
# Starts SIMULATOR on a free loopback port with a pseudo-terminal, maps the wine COM port COM9 to
# that terminal, and runs PROGRAM with KASOLINK_SIM_TCP (host:port) and KASOLINK_SIM_COM (COM9) in
# its environment; an argument @TCP@ or @COM@ is replaced by the same. A SIMULATOR ending in .exe is
# the Windows build's, run under wine too; it serves TCP only (no COM9). The wine prefix is
# $WINEPREFIX (made on first use); the exit status is PROGRAM's.
set -euo pipefail

simulator=$1
program=$2
shift 2
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -x "$wine" ] || { echo "wine-test.sh: wine64 is not installed" >&2; exit 1; }
: "${WINEPREFIX:?wine-test.sh: WINEPREFIX must name the wine prefix to use}"
export WINEPREFIX WINEDEBUG=-all

work=$(mktemp -d)
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true; fi
  stop_wineserver
  rm -rf "$work"
}
stop_wineserver() { :; }
trap cleanup EXIT

# The wine server outlives the program by a moment and writes a dump of its objects when it ends:
# started here, away from the test's output, and waited for at the end.
"$wineserver" -p1 >"$work/wineserver.log" 2>&1 || true
stop_wineserver() { "$wineserver" -w >/dev/null 2>&1 || true; }
# A new prefix takes wine some seconds to set up: do it before the simulator waits for a host.
if [ ! -d "$WINEPREFIX/dosdevices" ]; then
  "$wine" cmd /c exit >/dev/null 2>&1 || true
fi

case $simulator in
  *.exe) "$wine" "$simulator" --tcp 127.0.0.1:0 >"$work/paper.txt" 2>"$work/sim.err" & ;;
  *) "$simulator" --tcp 127.0.0.1:0 --pty >"$work/paper.txt" 2>"$work/sim.err" & ;;
esac
sim_pid=$!
# The first line names the address and the terminal: "listening tcp HOST:PORT pty PATH" (ending in
# CR LF from the Windows build).
for _ in $(seq 300); do
  [ -s "$work/paper.txt" ] && break
  sleep 0.05
done
read -r _ _ address _ terminal < <(head -n 1 "$work/paper.txt" | tr -d '\r') || true
if [ -z "${address:-}" ]; then
  echo "wine-test.sh: the simulator did not start:" >&2
  cat "$work/sim.err" >&2
  exit 1
fi
if [ -n "${terminal:-}" ]; then
  ln -sfn "$terminal" "$WINEPREFIX/dosdevices/com9"
fi

arguments=()
for argument in "$@"; do
  case $argument in
    @TCP@) arguments+=("$address") ;;
    @COM@) arguments+=(COM9) ;;
    *) arguments+=("$argument") ;;
  esac
done
status=0
KASOLINK_SIM_TCP=$address KASOLINK_SIM_COM=COM9 "$wine" "$program" ${arguments[@]+"${arguments[@]}"} || status=$?
exit $status
