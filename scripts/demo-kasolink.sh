#!/usr/bin/env bash
# kasolink demo: the simulator kasolink-sim on a free loopback port, the example host programs
# kasolink-example-receipt (sells one receipt through libkasolink.so and reads it back) and
# kasolink-example-logo (loads a logo and prints it, prints a QR code), then the simulator's paper,
# the call log and the raw byte log. The pictures the simulator printed are also saved as PNG files
# in build/demo-images. The simulator is stopped on any exit.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
for program in kasolink-sim kasolink-example-receipt kasolink-example-logo; do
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

images=build/demo-images
rm -rf "$images"
# Port 0: the simulator picks a free port and names it on its first line of output.
"$bin/kasolink-sim" --tcp 127.0.0.1:0 --images "$images" > "$work/paper.txt" 2> "$work/sim-errors.txt" &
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
if [ "$status" -eq 0 ]; then
  echo "=== kasolink-example-logo $address"
  "$bin/kasolink-example-logo" --log "$work/fmlog-logo.txt" --raw-log "$work/raw-logo.txt" "$address" || status=$?
fi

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
echo "=== call log of kasolink-example-logo"
cat "$work/fmlog-logo.txt" 2>/dev/null || true
echo "=== the printed pictures, saved by the simulator (--images $images)"
ls -1 "$images" 2>/dev/null || true
qr=$(ls "$images"/*-qr.png 2>/dev/null | head -n 1 || true)
if [ -n "$qr" ] && command -v zbarimg >/dev/null 2>&1; then
  echo "zbarimg reads the QR code as: $(zbarimg --raw -q "$qr" 2>/dev/null)"
fi
if [ "$status" -ne 0 ]; then
  echo "kasolink demo: the example failed with exit status $status" >&2
  exit "$status"
fi
