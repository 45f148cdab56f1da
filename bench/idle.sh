#!/usr/bin/env bash
# Idle main screen: zentrova left alone on its main clock screen for
# IDLE_SECONDS (60) in an 80 x 25 tmux pane. `script -q -f` inside the pane
# records every byte zentrova sends to its terminal; /proc/PID/stat gives its
# CPU time (utime + stime). Prints the CPU share of one core and the bytes
# per second over the idle time. IDLE_TYPESCRIPT=FILE keeps the recording.
#
#   bash bench/idle.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${IDLE_SECONDS:-60}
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
(cd "$dir/data" && "$build/ZVb.exe" init --password BENCH --site "Idle Bench" \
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
wait_for "EMPLOYEES CLOCKED IN"
tmux -L "$socket" send-keys -t idle Space  # no need to wait the 15 seconds out
wait_for "OPEN WORK ORDERS"
sleep 2  # let the first full drawing pass

pid=$(cat "$dir/pid")
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
bytes() { stat -c %s "$dir/typescript"; }

cpu0=$(cpu_ticks); bytes0=$(bytes); t0=$(date +%s.%N)
sleep "$seconds"
cpu1=$(cpu_ticks); bytes1=$(bytes); t1=$(date +%s.%N)

awk -v c0="$cpu0" -v c1="$cpu1" -v b0="$bytes0" -v b1="$bytes1" -v t0="$t0" -v t1="$t1" \
    -v hz="$ticks_per_second" '
  BEGIN {
    wall = t1 - t0
    cpu = (c1 - c0) / hz
    printf "idle main screen, %.1f s: CPU %.2f s (%.3f %% of one core), %d bytes sent (%.1f bytes/s)\n",
           wall, cpu, 100 * cpu / wall, b1 - b0, (b1 - b0) / wall
    bad = 0
    if (100 * cpu / wall >= 0.1) { print "over the goal of 0.1 % of one core"; bad = 1 }
    if ((b1 - b0) / wall >= 40) { print "over the goal of 40 bytes a second"; bad = 1 }
    exit bad
  }'
