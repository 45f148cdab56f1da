#!/usr/bin/env bash
# What a punch costs beside what the disc must do at the least, measured in
# the same run on the same folder (bench/work_orders_bench.cc): a new work
# order at the end (the usual case: numbers rise) beside one 76-byte record
# appended and synced, and one at position 1 beside the whole 760 KB file
# written, synced and renamed. Goals: the end within 3 times the bare
# append, position 1 within 1.2 times the bare replace, and both (the time
# from Enter to the screen that says so) under 16 ms.
#
#   bash bench/punch.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bench=$build/zentrova_bench
[ -x "$bench" ] || { echo "punch.sh: $bench is not built (it needs libbenchmark-dev)" >&2; exit 1; }

csv=$("$bench" --benchmark_filter='Punch|Bare' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
awk -F, '
  NR == 1 { next }
  $1 ~ /_median"?$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/\/(real|manual)_time$/, "", name)
    ms = $3
    if ($5 == "ns") ms = $3 / 1e6
    else if ($5 == "us") ms = $3 / 1e3
    else if ($5 == "s") ms = $3 * 1e3
    t[name] = ms
  }
  END {
    end = t["BM_PunchNewWorkOrderAtTheEnd"]; one = t["BM_PunchNewWorkOrderAtPositionOne"]
    app = t["BM_BareAppendOfOneRecord"]; rep = t["BM_BareReplaceOfTheWholeFile"]
    if (!end || !one || !app || !rep) { print "punch.sh: a benchmark is missing"; exit 1 }
    printf "new work order at the end   %7.3f ms   bare append %7.3f ms   %.2fx (goal <= 3)\n", end, app, end / app
    printf "new work order at position 1 %7.3f ms   bare replace %7.3f ms   %.2fx (goal <= 1.2)\n", one, rep, one / rep
    bad = (end / app > 3) || (one / rep > 1.2) || end >= 16 || one >= 16
    if (bad) print "  over a goal"
    exit bad
  }' <<<"$csv"
