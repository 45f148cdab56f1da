# What the benchmark scripts share: the benchmark binary, and its figures as
# lines of text. Source it:  . "$(dirname "$0")/lib.sh" BUILD_DIR
bench_build=$(cd "${1:-build}" && pwd)
bench_binary=$bench_build/zentrova_bench
[ -x "$bench_binary" ] || {
  echo "$(basename "$0"): $bench_binary is not built (it needs libbenchmark-dev)" >&2
  exit 1
}

# bench_rows FILTER REPETITIONS: one line per benchmark, its name (without
# /real_time or /manual_time), its time in milliseconds, then each of its
# counters as NAME=VALUE; with repetitions, the medians. A benchmark that
# failed its own check is told on stderr and makes the whole call fail.
bench_rows() {
  local filter=$1 reps=${2:-1}
  local args=(--benchmark_filter="$filter" --benchmark_format=csv)
  [ "$reps" -gt 1 ] && args+=(--benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true)
  "$bench_binary" "${args[@]}" 2>/dev/null | awk -F, -v reps="$reps" '
    NR == 1 { for (i = 11; i <= NF; i++) { c = $i; gsub(/"/, "", c); counter[i] = c }; next }
    $9 == "true" { print "benchmark " $1 " failed: " $10 > "/dev/stderr"; failed = 1; next }
    reps > 1 && $1 !~ /_median"?$/ { next }
    {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/\/(real|manual)_time$/, "", name)
      ms = $3
      if ($5 == "ns") ms = $3 / 1e6
      else if ($5 == "us") ms = $3 / 1e3
      else if ($5 == "s") ms = $3 * 1e3
      line = name " " ms
      for (i = 11; i <= NF; i++) if ($i != "") line = line " " counter[i] "=" $i
      print line
    }
    END { exit failed }'
}

# bench_times FILTER [REPETITIONS]: "NAME MS" lines, as above.
bench_times() { bench_rows "$1" "${2:-1}" | cut -d' ' -f1,2; }

# bench_counters FILTER [REPETITIONS]: "NAME COUNTER=VALUE ..." lines.
bench_counters() { bench_rows "$1" "${2:-1}" | cut -d' ' -f1,3-; }

# bench_goals FILTER REPETITIONS COUNT GOAL...: each time beside its goal,
# and a failure when one is over it or fewer than COUNT benchmarks ran. A
# GOAL is "REGEX=MS": the first whose REGEX matches the name gives its goal.
bench_goals() {
  local filter=$1 reps=$2 count=$3
  shift 3
  local what="goal"
  [ "$reps" -gt 1 ] && what="median of $reps, goal"
  bench_times "$filter" "$reps" | awk -v count="$count" -v what="$what" -v goals="$*" \
      -v script="$(basename "$0")" '
    BEGIN { n_goals = split(goals, g, " ") }
    {
      name = $1; ms = $2; goal = ""
      for (i = 1; i <= n_goals && goal == ""; i++) {
        split(g[i], kv, "=")
        if (name ~ kv[1]) goal = kv[2]
      }
      printf "%-36s %8.3f ms  (%s < %d ms)\n", name, ms, what, goal
      if (ms >= goal + 0) { print "  over the goal"; bad = 1 }
      n++
    }
    END {
      if (n < count) { print script ": expected " count " benchmarks, got " n; exit 1 }
      exit bad
    }'
}
