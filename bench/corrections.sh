#!/usr/bin/env bash
# The maintenance corrections on a full file (bench/corrections_bench.cc):
# the wipe-out of one work order of 10 000 and a changed total, with 10 000
# history entries on the disc. Prints the medians of 5 runs and checks the
# goals: the wipe-out under 50 ms, the total under 20 ms.
#
#   bash bench/corrections.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bench=$build/zentrova_bench
[ -x "$bench" ] || { echo "corrections.sh: $bench is not built (it needs libbenchmark-dev)" >&2; exit 1; }

csv=$("$bench" --benchmark_filter='^BM_(WipeOut|ChangeTotal)' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
awk -F, '
  NR == 1 { next }
  $1 !~ /_median"?$/ { next }
  {
    name = $1; gsub(/"/, "", name); sub(/\/real_time_median$/, "", name)
    ms = $3
    if ($5 == "ns") ms = $3 / 1e6
    else if ($5 == "us") ms = $3 / 1e3
    else if ($5 == "s") ms = $3 * 1e3
    goal = (name ~ /WipeOut/) ? 50 : 20
    printf "%-20s %8.3f ms  (median of 5, goal < %d ms)\n", name, ms, goal
    if (ms >= goal) { print "  over the goal"; bad = 1 }
    n++
  }
  END {
    if (n < 2) { print "corrections.sh: expected 2 benchmarks, got " n; exit 1 }
    exit bad
  }' <<<"$csv"
