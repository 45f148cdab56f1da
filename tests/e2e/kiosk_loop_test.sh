#!/usr/bin/env bash
# The kiosk loop (packaging/kiosk/zentrova-kiosk) with a stand-in for the
# clock that ends as the clock ends: 0 in the minute 23:59, a crash
# (SIGSEGV, 139), a refusal (1), and one that runs until SIGTERM reaches it
# (143). The loop must start it again after midnight, after the crash and
# after the refusal (with a pause that grows while the runs are short), hand
# it the terminal's input and the options, and on SIGTERM end it in order
# and not start it again. The clock's time is faked (libfaketime), the
# pauses are real.
set -euo pipefail
export LC_ALL=C.UTF-8

loop=$(cd "$(dirname "$0")/../../packaging/kiosk" && pwd)/zentrova-kiosk
faketime_lib=${E2E_FAKETIME_LIB:-/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1}
[ -f "$faketime_lib" ] || { echo "kiosk: $faketime_lib is missing" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zentrova-kiosk.XXXXXX")
loop_pid=
cleanup() {
  local status=$?
  if [ -n "$loop_pid" ]; then kill -TERM "$loop_pid" 2>/dev/null || true; fi
  # Whatever the stand-in left running.
  if [ -s "$work/pids" ]; then
    while read -r pid; do kill -KILL "$pid" 2>/dev/null || true; done <"$work/pids"
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- log ---" >&2
  cat "$work/log" >&2 || true
  echo "--- loop said ---" >&2
  cat "$work/out" >&2 || true
  exit 1
}
pass() { echo "ok: $*"; }

# The stand-in: logs each start (its run number, the faked time, its
# arguments and the line it read), then ends as its run number says.
cat >"$work/clock" <<'CLOCK'
#!/bin/sh
dir=$(dirname "$0")
run=$(($(cat "$dir/runs" 2>/dev/null || echo 0) + 1))
echo "$run" >"$dir/runs"
echo $$ >>"$dir/pids"
IFS= read -r line || line=
echo "start $run $(date '+%F %T') args[$*] read[$line]" >>"$dir/log"
case $run in
  1) exit 0 ;;                       # the 23:59 end
  2) kill -SEGV $$ ;;                # a crash
  3) exit 1 ;;                       # start-up refused
  *) trap 'echo "term $run" >>"$dir/log"; exit 143' TERM
     echo "waiting $run" >>"$dir/log"
     while :; do sleep 1; done ;;
esac
CLOCK
chmod +x "$work/clock"
# An offset from the real clock, so that every process the loop starts
# (each `date`) reads the same faked time, running on.
offset=$(($(date -u -d '2027-01-05 23:59:57' +%s) - $(date +%s)))

# The loop's input stands for the terminal: one line for each run.
mkfifo "$work/keys"
(for i in 1 2 3 4 5; do echo "line $i"; sleep 0.1; done; exec sleep 60) >"$work/keys" &
feeder=$!
disown "$feeder"  # its end is ours, and not news
echo "$feeder" >>"$work/pids"

env LD_PRELOAD="$faketime_lib" FAKETIME="+${offset}s" TZ=UTC \
  ZENTROVA_KIOSK_PROGRAM="$work/clock" ZENTROVA_OPTIONS="/j b" ZENTROVA_KIOSK_PAUSE=1 \
  sh "$loop" <"$work/keys" >"$work/out" 2>&1 &
loop_pid=$!

runs() { cat "$work/runs" 2>/dev/null || echo 0; }
deadline=$((SECONDS + 30))
# The fourth run started and waits, its SIGTERM trap set.
until [ "$(runs)" -ge 4 ] && grep -q '^waiting 4$' "$work/log" 2>/dev/null; do
  [ $SECONDS -le $deadline ] || fail "the fourth run did not start within 30 s"
  kill -0 "$loop_pid" 2>/dev/null || fail "the loop ended by itself"
  sleep 0.2
done

# --- The starts.
mapfile -t starts < <(grep '^start ' "$work/log")
[ "${#starts[@]}" = 4 ] || fail "${#starts[@]} starts, not 4"
for s in "${starts[@]}"; do
  [[ $s == *"args[/j b]"* ]] || fail "the options did not arrive as two words: $s"
done
[[ ${starts[0]} == *"read[line 1]"* ]] || fail "the first run did not read the loop's input"
[[ ${starts[1]} == *"read[line 2]"* ]] || fail "the second run did not read the loop's input"
pass "the options and the terminal's input reach each run"

stamp() { awk '{print $3 " " $4}' <<<"$1"; }
seconds_of() { date -u -d "$1" +%s; }
[[ $(stamp "${starts[0]}") == "2027-01-05 23:59:5"* ]] || fail "the first run is not at 23:59"
[[ $(stamp "${starts[1]}") == "2027-01-06 00:00:0"* ]] ||
  fail "after the 23:59 end the clock started again at $(stamp "${starts[1]}"), not just after midnight"
grep -q "starts again after midnight" "$work/out" || fail "the loop did not say it waits for midnight"
pass "after the 23:59 end: started again when the day changed"

# Crash, then refusal: the second pause is twice the first (1 s, then 2 s).
gap1=$(($(seconds_of "$(stamp "${starts[2]}")") - $(seconds_of "$(stamp "${starts[1]}")")))
gap2=$(($(seconds_of "$(stamp "${starts[3]}")") - $(seconds_of "$(stamp "${starts[2]}")")))
[ "$gap1" -ge 1 ] && [ "$gap1" -le 3 ] || fail "after the crash: $gap1 s, not about 1"
[ "$gap2" -ge 2 ] && [ "$gap2" -le 4 ] || fail "after the refusal: $gap2 s, not about 2"
grep -q "Zentrova was ended by signal 11. It starts again in 1 seconds." "$work/out" ||
  fail "the loop did not say the clock crashed"
grep -q "Zentrova did not start (status 1). It starts again in 2 seconds." "$work/out" ||
  fail "the loop did not say the clock did not start"
grep -q "Ctrl+C ends this loop." "$work/out" || fail "no hint how to end the loop"
pass "after a crash and a refusal: started again, the pause growing"

# --- SIGTERM: handed to the clock, which ends; nothing is started again.
kill -TERM "$loop_pid"
deadline=$((SECONDS + 10))
while kill -0 "$loop_pid" 2>/dev/null; do
  [ $SECONDS -le $deadline ] || fail "the loop still runs 10 s after SIGTERM"
  sleep 0.1
done
status=0
wait "$loop_pid" || status=$?
loop_pid=
[ "$status" = 0 ] || fail "the loop ended with $status, not 0"
grep -qx "term 4" "$work/log" || fail "the clock did not get SIGTERM"
# Nothing to wait for: a run started after SIGTERM, by anything the loop
# left behind, would come within its pause (ZENTROVA_KIOSK_PAUSE, 1 s).
sleep 1.5
[ "$(runs)" = 4 ] || fail "a run was started after SIGTERM"
pass "SIGTERM ends the clock in order and the loop with it"
