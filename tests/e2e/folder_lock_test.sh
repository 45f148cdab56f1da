#!/usr/bin/env bash
# ORDSCAN and ZVb.exe started by name hold the folder's lock for their whole
# run: a time clock started meanwhile (as the kiosk loop starts it) ends
# with status 3, names the program that holds the folder and its pid, and
# changes no file. A lock file that cannot be used (a folder or a symbolic
# link in its place) stops each of the three programs with a plain message
# before it does anything.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Lock Shop" --name 1=Anna
printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s\r\n' 101 Anna " 1-05-2027" " 8:00" " 13" " 1.25" FINISHED \
  >"$E2E_DATA/WORKORDE.rs"
e2e_set_time "2027-01-05 08:10:00"

# A clock in a terminal of its own, in the data folder; its last lines.
clock_screen() { tmux -L "$E2E_SOCKET" capture-pane -p -t clock; }
clock_ended() { grep -qF "[clock ended:" <<<"$(clock_screen)"; }
start_clock_beside() {
  tmux -L "$E2E_SOCKET" kill-session -t clock 2>/dev/null || true
  tmux -L "$E2E_SOCKET" new-session -d -s clock -x 80 -y 25 -c "$E2E_DATA" \
    -e "TERM=tmux-256color" -e "LC_ALL=C.UTF-8" -e "ZENTROVA_SOUND=off" \
    -e "ZENTROVA_PRINTER=$E2E_PRINTER" \
    "'$E2E_BUILD/zentrova' /q; echo \"[clock ended: \$?]\"; exec sleep 100000"
  e2e_wait_until 10 "the clock did not end" clock_ended
}
# Fails unless the clock ended with 3 saying LINE, took over no terminal
# and changed no file since BEFORE.
expect_clock_refused() {
  local line=$1 before=$2 screen
  screen=$(clock_screen)
  grep -qF "[clock ended: 3]" <<<"$screen" || e2e_fail "the clock did not end with 3: $screen"
  grep -qxF -- "$line" <<<"$screen" || e2e_fail "the clock did not name the holder: $screen"
  grep -qF "EMPLOYEES CLOCKED IN" <<<"$screen" && e2e_fail "the clock took over its terminal"
  [ "$(e2e_files_stamped)" = "$before" ] || e2e_fail "a file changed"
}

# --- During ORDSCAN, at its password (before it has read anything).
e2e_start_ordscan
e2e_wait_for "What is your password?"
scan=$(e2e_pid)
before=$(e2e_files_stamped)
start_clock_beside
expect_clock_refused "ORDSCAN is running in this folder (process $scan)." "$before"
status=0
message=$(cd "$E2E_DATA" && "$E2E_BUILD/ZVb.exe" set --drive C 2>&1 </dev/null) || status=$?
[ "$status" = 3 ] || e2e_fail "ZVb.exe set during ORDSCAN ended with $status: $message"
grep -qF "ORDSCAN (process $scan) runs on this folder" <<<"$message" || e2e_fail "ZVb.exe said: $message"
[ "$(e2e_files_stamped)" = "$before" ] || e2e_fail "ZVb.exe set changed a file"
e2e_running || e2e_fail "ORDSCAN ended"
e2e_pass "a clock (and ZVb.exe) started during ORDSCAN is refused and names it"

# ORDSCAN's run goes on to its end, and the folder is free after it.
e2e_type SECRET
e2e_keys Enter
e2e_wait_for "SAVE this work order - hit any other key."
e2e_keys Escape
e2e_wait_exit 10
e2e_stop

# --- During ZVb.exe shipped, at its first question.
e2e_start_zvb shipped
e2e_wait_for "Remove those more than how many days old? 30"
zvb=$(cut -d' ' -f1 <"$E2E_DATA/zentrova.lock")
[ "$(cat "/proc/$zvb/comm" 2>/dev/null)" = "ZVb.exe" ] ||
  e2e_fail "the lock file does not name ZVb.exe: $(cat "$E2E_DATA/zentrova.lock")"
before=$(e2e_files_stamped)
start_clock_beside
expect_clock_refused "ZVb.exe is running in this folder (process $zvb)." "$before"
e2e_expect_screen "Remove those more than how many days old? 30"
e2e_pass "a clock started during ZVb.exe shipped is refused and names it"
e2e_keys Escape
e2e_wait_zvb_exit 0
e2e_stop

# --- ZVb.exe from the clock's menu works under the clock's lock. One
# started by hand and given a descriptor of the lock file opened anew, as
# anyone could make one, is refused.
e2e_clock_on_main_screen 2027-01-05 /q
clock=$(e2e_pid)
e2e_open_menu SECRET
e2e_keys s
e2e_wait_for "Remove those more than how many days old? 30"
status=0
message=$(cd "$E2E_DATA" &&
  ZENTROVA_LOCK_FD=3 "$E2E_BUILD/ZVb.exe" set --drive C 2>&1 3<>zentrova.lock </dev/null) ||
  status=$?
[ "$status" = 3 ] || e2e_fail "ZVb.exe with a forged descriptor ended with $status: $message"
grep -qF "A time clock (process $clock) runs on this folder" <<<"$message" ||
  e2e_fail "ZVb.exe with a forged descriptor said: $message"
e2e_keys Escape
e2e_wait_for "Hit any other key to leave Maintenance."
e2e_running || e2e_fail "the clock ended"
e2e_pass "ZVb.exe runs from the clock's menu; a forged lent lock is refused"
e2e_stop

# --- A lock file that cannot be used.
for kind in folder link; do
  rm -rf "$E2E_DATA/zentrova.lock"
  if [ "$kind" = folder ]; then
    mkdir "$E2E_DATA/zentrova.lock"
    why="zentrova.lock is a folder, not a file"
  else
    ln -s "$E2E_DIR/elsewhere" "$E2E_DATA/zentrova.lock"
    why="zentrova.lock is a symbolic link, not a file"
  fi
  before=$(e2e_snapshot)
  for run in "zentrova /q|Zentrova cannot lock this folder ($why), so it does not start." \
    "ordscan|ORDSCAN cannot lock this folder ($why): nothing has been done." \
    "ZVb.exe shipped|ZVb.exe cannot lock this folder ($why): nothing has been changed." \
    "ZVb.exe set --drive C|ZVb.exe cannot lock this folder ($why): nothing has been changed."; do
    command=${run%%|*}
    expected=${run#*|}
    status=0
    # shellcheck disable=SC2086
    message=$(cd "$E2E_DATA" && "$E2E_BUILD"/$command 2>&1 </dev/null) || status=$?
    [ "$status" = 1 ] || e2e_fail "$command with a $kind in the lock's place ended with $status: $message"
    [ "$message" = "$expected" ] || e2e_fail "$command with a $kind in the lock's place said: $message"
  done
  [ -e "$E2E_DIR/elsewhere" ] && e2e_fail "the link was followed"
  [ "$(e2e_snapshot)" = "$before" ] || e2e_fail "a file changed with a $kind in the lock's place"
done
e2e_pass "a folder or a link in the lock file's place stops every program with a plain message"
