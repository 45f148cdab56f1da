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
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_times 'Punch|Bare' 5 | awk '
  { t[$1] = $2 }
  END {
    end = t["BM_PunchNewWorkOrderAtTheEnd"]; one = t["BM_PunchNewWorkOrderAtPositionOne"]
    app = t["BM_BareAppendOfOneRecord"]; rep = t["BM_BareReplaceOfTheWholeFile"]
    if (!end || !one || !app || !rep) { print "punch.sh: a benchmark is missing"; exit 1 }
    printf "new work order at the end   %7.3f ms   bare append %7.3f ms   %.2fx (goal <= 3)\n", end, app, end / app
    printf "new work order at position 1 %7.3f ms   bare replace %7.3f ms   %.2fx (goal <= 1.2)\n", one, rep, one / rep
    bad = (end / app > 3) || (one / rep > 1.2) || end >= 16 || one >= 16
    if (bad) print "  over a goal"
    exit bad
  }'
