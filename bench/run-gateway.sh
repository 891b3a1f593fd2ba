#!/usr/bin/env bash
# kasolink-gateway under load: 1,000 receipts from 8 terminals through the gateway against the same
# receipts driven straight through libkasolink, both on kasolink-sim without delay. Prints
# receipts/s of both, the overhead per receipt and the printer's idle time between queued jobs.
# Usage: bench/run-gateway.sh [RECEIPTS [DELAY_MS]]   (build first: bench_kasolink_gateway; DELAY_MS
# makes the simulator wait before each answer, like a real printer)
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/bin/bench_kasolink_gateway "$@"
