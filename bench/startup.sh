#!/usr/bin/env bash
# Start-up with option Q of an installation with 10 000 work orders and a
# history above its limit: the real StartUp on the fake platform over a
# temporary folder on the real file system (bench/startup_bench.cc). The
# fake's pauses cost no time, so the figure is the work without the six
# seconds of deliberate pauses. Goal: under 200 ms.
#
#   bash bench/startup.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_times '^BM_StartUpQuick' 5 | awk '
  { ms = $2; n++ }
  END {
    if (n != 1) { print "startup.sh: the benchmark did not run"; exit 1 }
    printf "start-up, option Q, 10 000 work orders, history cut from 10 505 to 9 000 entries: %.1f ms (median of 5)\n", ms
    if (ms >= 200) { print "over the goal of 200 ms"; exit 1 }
  }'
