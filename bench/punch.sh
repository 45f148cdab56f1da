#!/usr/bin/env bash
# What a punch costs beside what the disc must do at the least
# (bench/work_orders_bench.cc): a new work order at the end (the usual case:
# numbers rise) beside one 76-byte record appended and synced, and one at
# position 1 beside the whole 760 KB file written, synced and renamed. Each
# iteration does the punch and then its bare reference on the same folder;
# the figures are medians over 5 repetitions. The settle that the main
# screen does after the punch (the syncs it leaves) is shown beside. Goals:
# the end within 3 times the bare append, position 1 within 1.2 times the
# bare replace, and the screen drawn within 16 ms of Enter.
#
#   bash bench/punch.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_counters 'PunchNewWorkOrderAt' 5 | awk '
  {
    for (i = 2; i <= NF; i++) { split($i, kv, "="); v[$1, kv[1]] = kv[2] }
    seen[$1] = 1
  }
  function show(name, what, bare, goal) {
    if (!seen[name]) { print "punch.sh: " name " is missing"; missing = 1; return }
    p = v[name, "punch_ms"]; b = v[name, "bare_ms"]; r = v[name, "ratio"]; s = v[name, "screen_ms"]
    printf "%-29s %7.3f ms   %-12s %7.3f ms   %.2fx (goal <= %s)   screen %6.3f ms   settle after %6.3f ms\n", what, p, bare, b, r, goal, s, v[name, "settle_ms"]
    if (r > goal + 0 || s >= 16) over = 1
  }
  END {
    show("BM_PunchNewWorkOrderAtTheEnd", "new work order at the end", "bare append", 3)
    show("BM_PunchNewWorkOrderAtPositionOne", "new work order at position 1", "bare replace", 1.2)
    if (over) print "  over a goal"
    exit missing || over
  }'
