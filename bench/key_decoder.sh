#!/usr/bin/env bash
# The key decoder on hostile input (bench/key_decoder_bench.cc): an escape
# sequence that never ends, 100 000 and 400 000 bytes fed one at a time,
# and a paste of 400 000 bytes in reads of 4096. Prints the times and checks
# the goal: each under 50 ms (the decoder is linear in its input; before it
# was, 100 000 bytes of a sequence took seconds).
#
#   bash bench/key_decoder.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bench=$build/zentrova_bench
[ -x "$bench" ] || { echo "key_decoder.sh: $bench is not built (it needs libbenchmark-dev)" >&2; exit 1; }

csv=$("$bench" --benchmark_filter='KeyDecoder' --benchmark_format=csv 2>/dev/null)
awk -F, '
  NR == 1 { next }
  {
    name = $1; gsub(/"/, "", name); sub(/\/real_time$/, "", name)
    ms = $3
    if ($5 == "ns") ms = $3 / 1e6
    else if ($5 == "us") ms = $3 / 1e3
    else if ($5 == "s") ms = $3 * 1e3
    printf "%-44s %8.3f ms  (goal < 50 ms)\n", name, ms
    if (ms >= 50) { print "  over the goal"; bad = 1 }
    n++
  }
  END {
    if (n < 3) { print "key_decoder.sh: expected 3 benchmarks, got " n; exit 1 }
    exit bad
  }' <<<"$csv"
