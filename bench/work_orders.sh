#!/usr/bin/env bash
# Work-order operations on a full file (bench/work_orders_bench.cc): opening
# a new work order at position 1, closing one, the open-only list with 3 of
# 10 000 open, and a lookup, with 10 000 work orders and 10 000 history
# entries on the disc. Prints the times and checks the goals: every
# operation under 20 ms, the list and the lookup under 5 ms.
#
#   bash bench/work_orders.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bench=$build/zentrova_bench
[ -x "$bench" ] || { echo "work_orders.sh: $bench is not built (it needs libbenchmark-dev)" >&2; exit 1; }

csv=$("$bench" --benchmark_filter='WorkOrder' --benchmark_format=csv 2>/dev/null)
awk -F, '
  NR == 1 { next }
  {
    name = $1; gsub(/"/, "", name); sub(/\/real_time$/, "", name)
    ms = $3
    if ($5 == "ns") ms = $3 / 1e6
    else if ($5 == "us") ms = $3 / 1e3
    else if ($5 == "s") ms = $3 * 1e3
    goal = (name ~ /List|LookUp/) ? 5 : 20
    printf "%-36s %8.3f ms  (goal < %d ms)\n", name, ms, goal
    if (ms >= goal) { print "  over the goal"; bad = 1 }
    n++
  }
  END {
    if (n < 4) { print "work_orders.sh: expected 4 benchmarks, got " n; exit 1 }
    exit bad
  }' <<<"$csv"
