#!/usr/bin/env bash
# The key decoder on hostile input (bench/key_decoder_bench.cc): an escape
# sequence that never ends, 100 000 and 400 000 bytes fed one at a time,
# and a paste of 400 000 bytes in reads of 4096. Prints the times and checks
# the goal: each under 50 ms (the decoder is linear in its input; before it
# was, 100 000 bytes of a sequence took seconds).
#
#   bash bench/key_decoder.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh" "${1:-build}"

bench_times 'KeyDecoder' | awk '
  {
    name = $1; ms = $2
    printf "%-44s %8.3f ms  (goal < 50 ms)\n", name, ms
    if (ms >= 50) { print "  over the goal"; bad = 1 }
    n++
  }
  END {
    if (n < 3) { print "key_decoder.sh: expected 3 benchmarks, got " n; exit 1 }
    exit bad
  }'
