#!/usr/bin/env bash
# History browsing on a full installation (bench/history_bench.cc): a search
# that finds nothing in 10 000 entries, and a page of "Review all work done".
# Prints the medians of 5 runs and checks the goals: the search under 20 ms,
# the page under 5 ms.
#
#   bash bench/history.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_times '^BM_History' 5 | awk '
  {
    name = $1; ms = $2
    goal = (name ~ /Page/) ? 5 : 20
    printf "%-36s %8.3f ms  (median of 5; goal < %d ms)\n", name, ms, goal
    if (ms >= goal) { print "  over the goal"; bad = 1 }
    n++
  }
  END {
    if (n < 2) { print "history.sh: expected 2 benchmarks, got " n; exit 1 }
    exit bad
  }'
