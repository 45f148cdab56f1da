#!/usr/bin/env bash
# ORDSCAN refuses to run while a time clock runs in the same folder: it
# says so before it asks for anything, exits with status 3 and changes no
# file. Once the clock has ended, it asks for the password as usual.
. "$(dirname "$0")/lib.sh" "$1"

# ordscan in a tmux session of its own, in the data folder.
start_ordscan() {
  tmux -L "$E2E_SOCKET" kill-session -t scan 2>/dev/null || true
  tmux -L "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" new-session -d -s scan -x 80 -y 25 -c "$E2E_DATA" \
    -e "TERM=tmux-256color" -e "LC_ALL=C.UTF-8" \
    "'$E2E_BUILD/ordscan'; echo \"[ordscan ended: \$?]\"; exec sleep 100000"
}
scan_screen() { tmux -L "$E2E_SOCKET" capture-pane -p -t scan; }
scan_shows() { grep -qF -- "$1" <<<"$(scan_screen)"; }

e2e_install SECRET --site "Lock Shop" --name 1=Anna
printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s\r\n' 101 Anna " 1-05-2027" " 8:00" " 13" " 1.25" FINISHED \
  >"$E2E_DATA/WORKORDE.rs"
e2e_set_time "2027-01-05 08:10:00"
e2e_start /q
e2e_wait_for "EMPLOYEES CLOCKED IN" 20
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20
clock=$(e2e_pid)

before=$(e2e_files_stamped)
start_ordscan
e2e_wait_until 10 "ordscan did not end" scan_shows "[ordscan ended:"
screen=$(scan_screen)
grep -qF "[ordscan ended: 3]" <<<"$screen" || e2e_fail "ordscan did not end with 3: $screen"
grep -qxF "ORDSCAN cannot run while Zentrova is running in this folder (process $clock)." <<<"$screen" ||
  e2e_fail "ordscan did not say why: $screen"
grep -qF "password" <<<"$screen" && e2e_fail "ordscan asked for the password: $screen"
[ "$(e2e_files_stamped)" = "$before" ] || e2e_fail "ordscan changed a file"
e2e_running || e2e_fail "the clock ended"
e2e_pass "ordscan is refused while the clock runs"

e2e_stop
start_ordscan
e2e_wait_until 10 "ordscan does not ask for the password after the clock ended" \
  scan_shows "What is your password?"
tmux -L "$E2E_SOCKET" send-keys -t scan -l -- secret
tmux -L "$E2E_SOCKET" send-keys -t scan Enter
e2e_wait_until 10 "ordscan did not end after a password in lower case" scan_shows "[ordscan ended: 1]"
scan_shows "WRONG!  BYE, BYE!" || e2e_fail "no WRONG after a password in lower case"
e2e_pass "ordscan runs once the clock has ended"
