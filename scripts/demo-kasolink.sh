#!/usr/bin/env bash
# kasolink demo: a stand-in device on a free loopback port, a receipt lifecycle run by a C host
# program through libkasolink.so, then the call log and the raw byte log.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
for program in kasolink-ack-responder kasolink-demo-host; do
  if [ ! -x "$bin/$program" ]; then
    echo "kasolink: $bin/$program is missing; run 'make build' first" >&2
    exit 1
  fi
done

work=$(mktemp -d)
responder_pid=""
cleanup() {
  if [ -n "$responder_pid" ]; then kill "$responder_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$bin/kasolink-ack-responder" > "$work/device.txt" &
responder_pid=$!
for _ in $(seq 50); do
  [ -s "$work/device.txt" ] && break
  sleep 0.1
done
port=$(head -n 1 "$work/device.txt")
echo "stand-in device listening on 127.0.0.1:$port"

"$bin/kasolink-demo-host" "127.0.0.1:$port" "$work/fmlog.txt" "$work/raw.txt"

kill -TERM "$responder_pid"
wait "$responder_pid" || true
responder_pid=""
echo "--- what the device received"
tail -n +2 "$work/device.txt"
echo "--- call log (fmlog.txt)"
cat "$work/fmlog.txt"
echo "--- raw byte log"
cat "$work/raw.txt"
echo
echo "(the simulator kasolink-sim: not yet)"
