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

bench_goals 'KeyDecoder' 1 3 .=50
