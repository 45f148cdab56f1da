#!/usr/bin/env bash
# Runs the libFuzzer targets built in BUILD (make fuzz: build-fuzz/), each
# for SECONDS on its corpus fuzz/corpus/<name>/, where new finds are kept.
# A crash or failed property leaves its input in BUILD/artifacts/<name>/;
# each run's output is in BUILD/logs/<name>.log.
#
#   fuzz/run.sh BUILD SECONDS [NAME...]   fuzz every target, or the named ones
#   fuzz/run.sh --merge BUILD [NAME...]   cut each corpus down to the inputs
#                                         that reach code no other one reaches
#                                         (seed-* files stay)
#
# FUZZ_MAX_LEN (512) bounds an input; FUZZ_FLAGS adds libFuzzer flags.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
merge=false
if [ "${1:-}" = --merge ]; then
  merge=true
  shift
fi
build=$(cd "${1:?usage: $0 [--merge] BUILD [SECONDS] [NAME...]}" && pwd)
shift
seconds=60
if ! $merge; then
  seconds=${1:?usage: $0 BUILD SECONDS [NAME...]}
  shift
fi
if [ $# -gt 0 ]; then
  names=("$@")
else
  mapfile -t names <"$build/fuzz_targets.txt"
fi
max_len=${FUZZ_MAX_LEN:-512}
read -r -a flags <<<"${FUZZ_FLAGS:-}"
mkdir -p "$build/logs"

failed=()
for name in "${names[@]}"; do
  [ -n "$name" ] || continue
  binary=$build/${name}_fuzz
  corpus=$here/corpus/$name
  log=$build/logs/$name.log
  if [ ! -x "$binary" ]; then
    echo "$name: $binary is not built" >&2
    failed+=("$name")
    continue
  fi
  mkdir -p "$corpus" "$build/artifacts/$name"
  before=$(find "$corpus" -type f | wc -l)
  if $merge; then
    fresh=$(mktemp -d)
    cp "$corpus"/seed-* "$fresh"/ 2>/dev/null || true
    # Edges only, not how often each runs: a small corpus to keep.
    if "$binary" -merge=1 -use_counters=0 -max_len="$max_len" "${flags[@]}" "$fresh" "$corpus" \
        >"$log" 2>&1; then
      find "$corpus" -type f ! -name 'seed-*' -delete
      cp -n "$fresh"/* "$corpus"/
      echo "$name: $before inputs merged to $(find "$corpus" -type f | wc -l)"
    else
      echo "$name: merge failed, the corpus is as it was; see $log" >&2
      failed+=("$name")
    fi
    rm -rf "$fresh"
    continue
  fi
  echo "$name: fuzzing for $seconds s on $before inputs"
  if "$binary" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
      -artifact_prefix="$build/artifacts/$name/" -print_final_stats=1 "${flags[@]}" \
      "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$name: ok, ${runs:-?} runs, $(find "$corpus" -type f | wc -l) inputs"
  else
    echo "$name: FAILED; the input is in $build/artifacts/$name/" >&2
    grep -m 3 -A 1 -E 'property failed|ERROR: |runtime error' "$log" >&2
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]} (logs in $build/logs/)" >&2
  exit 1
fi
