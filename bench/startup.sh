#!/usr/bin/env bash
# Start-up with option Q of an installation with 10 000 work orders and a
# history above its limit: the real StartUp on the fake platform over a
# temporary folder on the real file system (bench/startup_bench.cc). The
# fake's pauses cost no time, so the figure is the work without the six
# seconds of deliberate pauses. Goal: under 200 ms.
#
#   bash bench/startup.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
if [ ! -x "$build/zentrova_bench" ]; then
  echo "startup.sh: $build/zentrova_bench is missing (Google Benchmark not found?)" >&2
  exit 1
fi
out=$(mktemp "${TMPDIR:-/tmp}/zentrova-startup.XXXXXX.json")
trap 'rm -f "$out" "$out.log"' EXIT
"$build/zentrova_bench" --benchmark_filter='^BM_StartUpQuick' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$out" --benchmark_out_format=json \
  >/dev/null 2>"$out.log" || { cat "$out.log" >&2; exit 1; }
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
for r in runs:
    if r.get("error_occurred"):
        sys.exit("start-up benchmark failed: " + r.get("error_message", ""))
median = next(r for r in runs if r.get("aggregate_name") == "median")
ms = median["real_time"] if median["time_unit"] == "ms" else median["real_time"] / 1e6
print("start-up, option Q, 10 000 work orders, history cut from 10 505 to 9 000 entries: "
      "%.1f ms (median of 5)" % ms)
if ms >= 200:
    sys.exit("over the goal of 200 ms")
PY
