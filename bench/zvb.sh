#!/usr/bin/env bash
# ZVb.exe's S on a full file (bench/zvb_bench.cc): 10 000 work orders, of
# which the 5 000 shipped ones go to the archive. Prints the time (median of
# 5) and checks the goal: under 50 ms.
#
#   bash bench/zvb.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_times '^BM_RemoveOldShippedWorkOrders' 5 | awk '
  { ms = $2; n++ }
  END {
    if (n != 1) { print "zvb.sh: the benchmark did not run"; exit 1 }
    printf "S, 10 000 work orders, 5 000 of them shipped and removed: %.1f ms (median of 5)\n", ms
    if (ms >= 50) { print "over the goal of 50 ms"; exit 1 }
  }'
