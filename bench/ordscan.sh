#!/usr/bin/env bash
# ORDSCAN on a full file (bench/ordscan_bench.cc): F10 on the first of
# 10 000 work orders up to the final question, the same on 100 000, and the
# "y" replacement of the work-order file, with 10 000 history entries on the
# disc. Prints the times and checks the goals: F10 on 100 000 under 50 ms,
# the others under 200 ms.
#
#   bash bench/ordscan.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_goals 'Ordscan' 1 3 /100000=50 .=200
