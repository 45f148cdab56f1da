#!/usr/bin/env bash
# History browsing on a full installation (bench/history_bench.cc): a search
# that finds nothing in 10 000 entries, and a page of "Review all work done".
# Prints the medians of 5 runs and checks the goals: the search under 20 ms,
# the page under 5 ms.
#
#   bash bench/history.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_goals '^BM_History' 5 2 Page=5 .=20
