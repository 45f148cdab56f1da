#!/usr/bin/env bash
# ORDSCAN on a full file (bench/ordscan_bench.cc): F10 on the first of
# 10 000 work orders up to the final question, and the "y" replacement of
# the work-order file, with 10 000 history entries on the disc. Prints the
# times and checks the goal: each under 200 ms.
#
#   bash bench/ordscan.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_times 'Ordscan' | awk '
  {
    name = $1; ms = $2
    printf "%-36s %8.3f ms  (goal < 200 ms)\n", name, ms
    if (ms >= 200) { print "  over the goal"; bad = 1 }
    n++
  }
  END {
    if (n < 2) { print "ordscan.sh: expected 2 benchmarks, got " n; exit 1 }
    exit bad
  }'
