#!/usr/bin/env bash
# Work-order operations on a full file (bench/work_orders_bench.cc): opening
# a new work order at position 1, closing one, the open-only list with 3 of
# 10 000 open, and a lookup, with 10 000 work orders and 10 000 history
# entries on the disc. Prints the times and checks the goals: every
# operation under 20 ms, the list and the lookup under 5 ms.
#
#   bash bench/work_orders.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_goals '^BM_(OpenNewWorkOrderAtPositionOne|CloseWorkOrder|ShowOpenWorkOrderList|LookUpWorkOrder)' 1 4 'List|LookUp=5' .=20
