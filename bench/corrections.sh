#!/usr/bin/env bash
# The maintenance corrections on a full file (bench/corrections_bench.cc):
# the wipe-out of one work order of 10 000 and a changed total, with 10 000
# history entries on the disc. Prints the medians of 5 runs and checks the
# goals: the wipe-out under 50 ms, the total under 20 ms.
#
#   bash bench/corrections.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_goals '^BM_(WipeOut|ChangeTotal)' 5 2 WipeOut=50 .=20
