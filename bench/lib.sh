# What the benchmark scripts share: the benchmark binary, and its figures as
# "NAME MS" lines. Source it:  . "$(dirname "$0")/lib.sh" BUILD_DIR
bench_build=$(cd "${1:-build}" && pwd)
bench_binary=$bench_build/zentrova_bench
[ -x "$bench_binary" ] || {
  echo "$(basename "$0"): $bench_binary is not built (it needs libbenchmark-dev)" >&2
  exit 1
}

# bench_times FILTER [REPETITIONS]: one line per benchmark, its name (without
# /real_time or /manual_time) and its time in milliseconds; with repetitions,
# the median. A benchmark that failed its own check is told on stderr and
# makes the whole call fail.
bench_times() {
  local filter=$1 reps=${2:-1}
  local args=(--benchmark_filter="$filter" --benchmark_format=csv)
  [ "$reps" -gt 1 ] && args+=(--benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true)
  "$bench_binary" "${args[@]}" 2>/dev/null | awk -F, -v reps="$reps" '
    NR == 1 { next }
    $9 == "true" { print "benchmark " $1 " failed: " $10 > "/dev/stderr"; failed = 1; next }
    reps > 1 && $1 !~ /_median"?$/ { next }
    {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/\/(real|manual)_time$/, "", name)
      ms = $3
      if ($5 == "ns") ms = $3 / 1e6
      else if ($5 == "us") ms = $3 / 1e3
      else if ($5 == "s") ms = $3 * 1e3
      print name, ms
    }
    END { exit failed }'
}

# bench_counters FILTER [REPETITIONS]: one line per benchmark, its name, then
# each of its counters as NAME=VALUE; with repetitions, the medians. A
# failed benchmark is told and fails the call, as above.
bench_counters() {
  local filter=$1 reps=${2:-1}
  local args=(--benchmark_filter="$filter" --benchmark_format=csv)
  [ "$reps" -gt 1 ] && args+=(--benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true)
  "$bench_binary" "${args[@]}" 2>/dev/null | awk -F, -v reps="$reps" '
    NR == 1 { for (i = 11; i <= NF; i++) { c = $i; gsub(/"/, "", c); counter[i] = c }; next }
    $9 == "true" { print "benchmark " $1 " failed: " $10 > "/dev/stderr"; failed = 1; next }
    reps > 1 && $1 !~ /_median"?$/ { next }
    {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/\/(real|manual)_time$/, "", name)
      line = name
      for (i = 11; i <= NF; i++) if ($i != "") line = line " " counter[i] "=" $i
      print line
    }
    END { exit failed }'
}
