#!/usr/bin/env bash
# ZVb.exe's S on a full file (bench/zvb_bench.cc): 10 000 work orders, of
# which the 5 000 shipped ones go to the archive. Prints the time (median of
# 5) and checks the goal: under 50 ms.
#
#   bash bench/zvb.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bench=$build/zentrova_bench
[ -x "$bench" ] || { echo "zvb.sh: $bench is not built (it needs libbenchmark-dev)" >&2; exit 1; }
out=$(mktemp "${TMPDIR:-/tmp}/zentrova-zvb.XXXXXX.json")
trap 'rm -f "$out" "$out.log"' EXIT
"$bench" --benchmark_filter='^BM_RemoveOldShippedWorkOrders' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$out" --benchmark_out_format=json \
  >/dev/null 2>"$out.log" || { cat "$out.log" >&2; exit 1; }
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
for r in runs:
    if r.get("error_occurred"):
        sys.exit("ZVb.exe benchmark failed: " + r.get("error_message", ""))
median = next(r for r in runs if r.get("aggregate_name") == "median")
ms = median["real_time"] if median["time_unit"] == "ms" else median["real_time"] / 1e6
print("S, 10 000 work orders, 5 000 of them shipped and removed: %.1f ms (median of 5)" % ms)
if ms >= 50:
    sys.exit("over the goal of 50 ms")
PY
