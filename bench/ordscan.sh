#!/usr/bin/env bash
# ORDSCAN on a full file (bench/ordscan_bench.cc): F10 on the first of
# 10 000 work orders up to the final question, and the "y" replacement of
# the work-order file, with 10 000 history entries on the disc. Prints the
# times and checks the goal: each under 200 ms.
#
#   bash bench/ordscan.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bench=$build/zentrova_bench
[ -x "$bench" ] || { echo "ordscan.sh: $bench is not built (it needs libbenchmark-dev)" >&2; exit 1; }

csv=$("$bench" --benchmark_filter='Ordscan' --benchmark_format=csv 2>/dev/null)
awk -F, '
  NR == 1 { next }
  {
    name = $1; gsub(/"/, "", name); sub(/\/manual_time$/, "", name)
    ms = $3
    if ($5 == "ns") ms = $3 / 1e6
    else if ($5 == "us") ms = $3 / 1e3
    else if ($5 == "s") ms = $3 * 1e3
    printf "%-36s %8.3f ms  (goal < 200 ms)\n", name, ms
    if (ms >= 200) { print "  over the goal"; bad = 1 }
    n++
  }
  END {
    if (n < 2) { print "ordscan.sh: expected 2 benchmarks, got " n; exit 1 }
    exit bad
  }' <<<"$csv"
