#!/usr/bin/env bash
# History browsing on a full installation (bench/history_bench.cc): a search
# that finds nothing in 10 000 entries, and a page of "Review all work done".
# Prints the medians of 5 runs and checks the goals: the search under 20 ms,
# the page under 5 ms.
#
#   bash bench/history.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bench=$build/zentrova_bench
[ -x "$bench" ] || { echo "history.sh: $bench is not built (it needs libbenchmark-dev)" >&2; exit 1; }

csv=$("$bench" --benchmark_filter='^BM_History' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
awk -F, '
  NR == 1 { next }
  $1 !~ /_median"?$/ { next }
  {
    name = $1; gsub(/"/, "", name); sub(/\/real_time_median$/, "", name); sub(/_median$/, "", name)
    ms = $3
    if ($5 == "ns") ms = $3 / 1e6
    else if ($5 == "us") ms = $3 / 1e3
    else if ($5 == "s") ms = $3 * 1e3
    goal = (name ~ /Page/) ? 5 : 20
    printf "%-36s %8.3f ms  (median of 5; goal < %d ms)\n", name, ms, goal
    if (ms >= goal) { print "  over the goal"; bad = 1 }
    n++
  }
  END {
    if (n < 2) { print "history.sh: expected 2 benchmarks, got " n; exit 1 }
    exit bad
  }' <<<"$csv"
