#!/usr/bin/env bash
# A punch as the employee sees it (bench/punch_screen_bench.cc): the real
# zentrova on a pseudo-terminal, from Enter written to the last byte of the
# confirmation read, beside the bare reference on the same folder in the
# same iteration (a 76-byte append synced; a 760 KB file written, synced
# and renamed), with the round trip of a key's echo (a screen change
# without disc work) taken off: ratio = (Enter to screen - echo) / bare.
# Medians of 15 punches each, and of PUNCH_SCREEN_REPETITIONS (3) runs.
# Goals: the end within 2 x the bare append, position 1 within 1.2 x the
# bare replace.
#
#   bash bench/punch_screen.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"
[ -x "$bench_build/zentrova" ] || { echo "punch_screen.sh: $bench_build/zentrova is not built" >&2; exit 1; }

bench_counters 'PunchOnTheTerminal' "${PUNCH_SCREEN_REPETITIONS:-3}" | awk '
  {
    name = $1; sub(/\/iterations:[0-9]+$/, "", name)
    for (i = 2; i <= NF; i++) { split($i, kv, "="); v[name, kv[1]] = kv[2] }
    seen[name] = 1
  }
  function show(name, what, bare, goal) {
    if (!seen[name]) { print "punch_screen.sh: " name " is missing"; missing = 1; return }
    printf "%-29s Enter to screen %7.3f ms   echo %6.3f ms   %-12s %7.3f ms   %.2fx (goal <= %s)\n", \
           what, v[name, "enter_ms"], v[name, "echo_ms"], bare, v[name, "bare_ms"], v[name, "ratio"], goal
    if (v[name, "ratio"] > goal + 0) over = 1
  }
  END {
    show("BM_PunchOnTheTerminalAtTheEnd", "new work order at the end", "bare append", 2)
    show("BM_PunchOnTheTerminalAtPositionOne", "new work order at position 1", "bare replace", 1.2)
    if (over) print "  over a goal"
    exit missing || over
  }'
