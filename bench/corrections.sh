#!/usr/bin/env bash
# The maintenance corrections on a full file (bench/corrections_bench.cc):
# the wipe-out of one work order of 10 000 and a changed total, with 10 000
# history entries on the disc. Prints the medians of 5 runs and checks the
# goals: the wipe-out under 50 ms, the total under 20 ms.
#
#   bash bench/corrections.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_times '^BM_(WipeOut|ChangeTotal)' 5 | awk '
  {
    name = $1; ms = $2
    goal = (name ~ /WipeOut/) ? 50 : 20
    printf "%-20s %8.3f ms  (median of 5, goal < %d ms)\n", name, ms, goal
    if (ms >= goal) { print "  over the goal"; bad = 1 }
    n++
  }
  END {
    if (n < 2) { print "corrections.sh: expected 2 benchmarks, got " n; exit 1 }
    exit bad
  }'
