#!/usr/bin/env bash
# kasolink demo: the simulator kasolink-sim on a free loopback port, the example host program
# kasolink-example-receipt selling one receipt through libkasolink.so and reading it back, then the
# simulator's paper, the call log and the raw byte log. The simulator is stopped on any exit.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
for program in kasolink-sim kasolink-example-receipt; do
  if [ ! -x "$bin/$program" ]; then
    echo "kasolink demo: $bin/$program is missing; run 'make build' first" >&2
    exit 1
  fi
done

work=$(mktemp -d)
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Port 0: the simulator picks a free port and names it on its first line of output.
"$bin/kasolink-sim" --tcp 127.0.0.1:0 > "$work/paper.txt" 2> "$work/sim-errors.txt" &
sim_pid=$!
address=""
for _ in $(seq 100); do
  first=""
  # Only a complete first line (with its line break) names the port.
  if [ "$(wc -l < "$work/paper.txt")" -ge 1 ]; then first=$(head -n 1 "$work/paper.txt"); fi
  case "$first" in
    "listening tcp "*) address=${first#listening tcp }; address=${address%% *}; break ;;
  esac
  if ! kill -0 "$sim_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$address" ]; then
  echo "kasolink demo: the simulator did not start" >&2
  cat "$work/sim-errors.txt" >&2
  exit 1
fi
echo "=== kasolink-sim listening on $address"

echo "=== kasolink-example-receipt $address"
status=0
"$bin/kasolink-example-receipt" --log "$work/fmlog.txt" --raw-log "$work/raw.txt" "$address" || status=$?

kill -TERM "$sim_pid"
wait "$sim_pid" || true
sim_pid=""

echo "=== the simulator's paper"
tail -n +2 "$work/paper.txt"
echo "=== call log (fmlog.txt; its Windows-1250 texts shown in UTF-8)"
iconv -f WINDOWS-1250 -t UTF-8 "$work/fmlog.txt" 2>/dev/null || cat "$work/fmlog.txt"
echo "=== raw byte log"
cat "$work/raw.txt"
echo
if [ "$status" -ne 0 ]; then
  echo "kasolink demo: the example failed with exit status $status" >&2
  exit "$status"
fi
