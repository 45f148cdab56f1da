#!/usr/bin/env bash
# Work-order operations on a full file (bench/work_orders_bench.cc): opening
# a new work order at position 1, closing one, the open-only list with 3 of
# 10 000 open, and a lookup, with 10 000 work orders and 10 000 history
# entries on the disc. Prints the times and checks the goals: every
# operation under 20 ms, the list and the lookup under 5 ms.
#
#   bash bench/work_orders.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_times '^BM_(OpenNewWorkOrderAtPositionOne|CloseWorkOrder|ShowOpenWorkOrderList|LookUpWorkOrder)' | awk '
  {
    name = $1; ms = $2
    goal = (name ~ /List|LookUp/) ? 5 : 20
    printf "%-36s %8.3f ms  (goal < %d ms)\n", name, ms, goal
    if (ms >= goal) { print "  over the goal"; bad = 1 }
    n++
  }
  END {
    if (n < 4) { print "work_orders.sh: expected 4 benchmarks, got " n; exit 1 }
    exit bad
  }'
