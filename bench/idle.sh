#!/usr/bin/env bash
# Idle main screen: zentrova left alone on its main clock screen in an
# 80 x 25 tmux pane. `script -q -f` inside the pane records every byte
# zentrova sends to its terminal. First IDLE_SECONDS (60) untouched: the CPU
# time from /proc/PID/task/*/schedstat (nanoseconds on a CPU, the kernel's
# part included), the wake-ups (voluntary context switches) and the bytes
# sent. Then IDLE_STRACE_SECONDS (20) under strace: every system call, the
# polls that do not wait (a time-out of 0), the writes and the signal-handler
# calls (rt_sigaction). Prints the figures a second and fails when one
# misses its goal. Beside it, in a second pane of the same tmux server under
# `script` as well, the bare floor (bench/idle_floor.c: one poll and one
# two-byte write a second, nothing else) over the same seconds: what this
# machine charges for a wake-up at all. IDLE_TYPESCRIPT=FILE keeps the
# recording. IDLE_SPLIT_SECONDS=N (and perf, as root) records the two
# processes' system calls and switches for N seconds more and splits each
# wake-up into its time in user space (from a system call's return to the
# next call) and in the kernel (the rest: the wake-up, the calls, going to
# sleep), the median over the wake-ups: where a program's time goes beside
# the floor's, without counters, which a virtual machine may not have.
#
#   bash bench/idle.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${IDLE_SECONDS:-60}
strace_seconds=${IDLE_STRACE_SECONDS:-20}
split_seconds=${IDLE_SPLIT_SECONDS:-0}
export LC_ALL=C.UTF-8

dir=$(mktemp -d "${TMPDIR:-/tmp}/zentrova-idle.XXXXXX")
socket=zentrova-idle-$$
cleanup() {
  if [ -s "$dir/pid" ] && [ "$(cat "/proc/$(cat "$dir/pid")/comm" 2>/dev/null)" = zentrova ]; then
    kill -TERM "$(cat "$dir/pid")"
  fi
  tmux -L "$socket" kill-server 2>/dev/null || true
  if [ -n "${IDLE_TYPESCRIPT:-}" ] && [ -f "$dir/typescript" ]; then
    cp "$dir/typescript" "$IDLE_TYPESCRIPT"
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

mkdir -p "$dir/data"
(cd "$dir/data" && echo BENCH | "$build/ZVb.exe" init --site "Idle Bench" \
  --name 1=Anna --name 2=Boris --name 3=Carla >/dev/null)
printf 'set -g status off\nset -sg escape-time 0\nset -g default-terminal tmux-256color\n' >"$dir/tmux.conf"
cat >"$dir/run.sh" <<RUN
#!/bin/sh
exec script -q -f -c 'sh -c "echo \\\$\\\$ >$dir/pid; LD_PRELOAD=\\\$FAKETIME_LIB exec $build/zentrova /q"' $dir/typescript
RUN
chmod +x "$dir/run.sh"
# The clock starts at 08:00 (libfaketime, the plain FAKETIME form without a
# file to read), so that no half-hour tick and no midnight warning falls
# into the idle time, whenever the benchmark runs.
faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$faketime_lib" ] || { echo "idle.sh: $faketime_lib is missing" >&2; exit 1; }
tmux -L "$socket" -f "$dir/tmux.conf" new-session -d -s idle -x 80 -y 25 -c "$dir/data" \
  -e ZENTROVA_SOUND=off -e LANG=C.UTF-8 -e TZ=UTC \
  -e "FAKETIME=@2027-01-05 08:00:00" -e "FAKETIME_LIB=$faketime_lib" "$dir/run.sh"

wait_for() {
  for _ in $(seq 300); do
    grep -qF "$1" <<<"$(tmux -L "$socket" capture-pane -p -t idle)" && return 0
    sleep 0.1
  done
  echo "idle.sh: \"$1\" did not appear" >&2
  tmux -L "$socket" capture-pane -p -t idle >&2
  exit 1
}
cc -O2 -o "$dir/floor" "$(dirname "$0")/idle_floor.c"
cat >"$dir/floor.sh" <<RUN
#!/bin/sh
exec script -q -f -c 'sh -c "echo \\\$\\\$ >$dir/floor.pid; LD_PRELOAD=\\\$FAKETIME_LIB exec $dir/floor"' $dir/floor.typescript
RUN
chmod +x "$dir/floor.sh"
tmux -L "$socket" new-window -d -t idle "$dir/floor.sh"

wait_for "EMPLOYEES CLOCKED IN"
tmux -L "$socket" send-keys -t idle Space  # no need to wait the 15 seconds out
wait_for "OPEN WORK ORDERS"
sleep 2  # let the first full drawing pass

pid=$(cat "$dir/pid")
# Nanoseconds on a CPU, all threads; voluntary context switches (wake-ups).
cpu_ns() { awk '{ n += $1 } END { print n }' /proc/"${1:-$pid}"/task/*/schedstat; }
wakeups() { awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }' /proc/"$pid"/task/*/status; }
bytes() { stat -c %s "$dir/typescript"; }

floor_pid=$(cat "$dir/floor.pid")
cpu0=$(cpu_ns); wake0=$(wakeups); bytes0=$(bytes); floor0=$(cpu_ns "$floor_pid"); t0=$(date +%s.%N)
sleep "$seconds"
cpu1=$(cpu_ns); wake1=$(wakeups); bytes1=$(bytes); floor1=$(cpu_ns "$floor_pid"); t1=$(date +%s.%N)

split_wakeups() {  # perf script output on stdin; prints the medians for pid $1 and $2
  awk -v a="$1" -v b="$2" '
    function median(list, n,   i, j, t, v) {
      split(list, v, " "); n = 0; for (i in v) if (v[i] != "") n++
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n ? v[int((n + 1) / 2)] : 0
    }
    {
      split($2, id, "/"); pid = id[1]; t = $3; sub(/:$/, "", t); t *= 1e6
      if ($4 == "sched:sched_switch:") {
        prev = $0; sub(/.*prev_pid=/, "", prev); sub(/ .*/, "", prev)
        next_pid = $0; sub(/.*next_pid=/, "", next_pid); sub(/ .*/, "", next_pid)
        if (prev in since) {
          users[prev] = users[prev] " " user[prev]; kernels[prev] = kernels[prev] " " (t - since[prev] - user[prev])
          count[prev]++; delete since[prev]
        }
        if (next_pid == a || next_pid == b) { since[next_pid] = t; user[next_pid] = 0; out[next_pid] = -1 }
      } else if (pid in since) {
        if ($4 == "raw_syscalls:sys_exit:") out[pid] = t
        else if (out[pid] >= 0) { user[pid] += t - out[pid]; out[pid] = -1 }
      }
    }
    END {
      printf "per wake-up, the median of %d and %d: zentrova %.0f us in user space, %.0f us in the kernel; the floor %.0f us and %.0f us\n",
             count[a], count[b], median(users[a]), median(kernels[a]), median(users[b]), median(kernels[b])
    }'
}
split_line=""
if [ "$split_seconds" -gt 0 ]; then
  if command -v perf >/dev/null 2>&1 && perf record -q -a -o "$dir/split.data" \
       -e raw_syscalls:sys_enter --filter "common_pid == $pid || common_pid == $floor_pid" \
       -e raw_syscalls:sys_exit --filter "common_pid == $pid || common_pid == $floor_pid" \
       -e sched:sched_switch --filter "prev_pid == $pid || next_pid == $pid || prev_pid == $floor_pid || next_pid == $floor_pid" \
       -- sleep "$split_seconds" >/dev/null 2>&1; then
    split_line=$(perf script -i "$dir/split.data" -F comm,pid,time,event,trace 2>/dev/null |
                 split_wakeups "$pid" "$floor_pid")
  else
    split_line="idle.sh: perf cannot record the system calls and switches (root and linux-perf needed); no split"
  fi
fi

traced=0
if command -v strace >/dev/null 2>&1; then
  strace -f -q -o "$dir/trace" -p "$pid" &
  tracer=$!
  sleep "$strace_seconds"
  kill -INT "$tracer" 2>/dev/null || true
  wait "$tracer" 2>/dev/null || true
  [ -s "$dir/trace" ] && traced=1
fi
[ "$traced" = 1 ] || echo "idle.sh: strace is missing or cannot attach (bash scripts/setup.sh bench); no system-call figures"

awk -v c0="$cpu0" -v c1="$cpu1" -v w0="$wake0" -v w1="$wake1" -v b0="$bytes0" -v b1="$bytes1" \
    -v f0="$floor0" -v f1="$floor1" -v t0="$t0" -v t1="$t1" -v traced="$traced" -v trace="$dir/trace" -v st="$strace_seconds" \
    -v split_line="$split_line" '
  BEGIN {
    wall = t1 - t0
    cpu = (c1 - c0) / 1e9
    share = 100 * cpu / wall
    floor_share = 100 * (f1 - f0) / 1e9 / wall
    printf "idle main screen, %.1f s: CPU %.4f s (%.5f %% of one core), %.2f wake-ups/s, %d bytes sent (%.1f bytes/s)\n",
           wall, cpu, share, (w1 - w0) / wall, b1 - b0, (b1 - b0) / wall
    printf "bare floor loop, same seconds: CPU %.4f s (%.5f %% of one core): %.2f x\n",
           (f1 - f0) / 1e9, floor_share, (floor_share > 0 ? share / floor_share : 0)
    if (split_line != "") print split_line
    bad = 0
    # 0.005 % of one core; where the machine charges more than that for the
    # bare loop alone, within 1.5 times the bare loop.
    if (share > 0.005 && share > 1.5 * floor_share) { print "  over the goal of 0.005 % of one core (or 1.5 x the floor)"; bad = 1 }
    if ((w1 - w0) / wall > 1.05) { print "  over the goal of one wake-up a second"; bad = 1 }
    if ((b1 - b0) / wall >= 40) { print "  over the goal of 40 bytes a second"; bad = 1 }
    if (traced) {
      while ((getline line < trace) > 0) {
        if (line ~ /resumed>/ || line ~ /^[0-9]+ +\+\+\+/ || line ~ /^[0-9]+ +---/) continue
        sub(/^[0-9]+ +/, "", line)
        name = line; sub(/\(.*/, "", name)
        if (name == "restart_syscall") continue
        calls++; count[name]++
        if ((name == "poll" || name == "ppoll") && line ~ /, 0\) +=/) zero++
      }
      printf "under strace, %d s: %.2f system calls/s: %.2f polls/s (%.2f without waiting), %.2f writes/s, %.2f rt_sigaction/s", \
             st, calls / st, (count["poll"] + count["ppoll"]) / st, zero / st, count["write"] / st, count["rt_sigaction"] / st
      others = ""
      for (n in count) if (n != "poll" && n != "ppoll" && n != "write" && n != "rt_sigaction") others = others " " n "=" count[n]
      print (others == "" ? "" : ", others:" others)
      if (zero > 0) { print "  polls without waiting"; bad = 1 }
      if (count["rt_sigaction"] > 0) { print "  signal-handler calls in the idle loop"; bad = 1 }
      if (count["write"] / st > 1.05) { print "  over the goal of one write a second"; bad = 1 }
      if ((count["poll"] + count["ppoll"]) / st > 1.1) { print "  over the goal of one poll a second"; bad = 1 }
    }
    exit bad
  }'
