#!/usr/bin/env bash
# One clock per data directory: a second zentrova started in the same folder
# (in a terminal of its own) says who is running there, exits with status 3
# and changes no file; the first one runs on. Once the first is killed with
# SIGKILL, which leaves no chance to clean up, a new one starts as usual.
. "$(dirname "$0")/lib.sh" "$1"

e2e_install SECRET --site "Lock Shop" --name 1=Anna --name 2=Boris
e2e_set_time "2027-01-05 08:10:00"
e2e_start /q
e2e_wait_for "EMPLOYEES CLOCKED IN" 20
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20
first=$(e2e_pid)
[ "$(cat "$E2E_DATA/zentrova.lock")" = "$first Zentrova" ] || e2e_fail "the lock file does not name $first"

# --- A second one in the same folder.
before=$(e2e_files_stamped)
tmux -L "$E2E_SOCKET" new-session -d -s second -x 80 -y 25 -c "$E2E_DATA" \
  -e "TERM=tmux-256color" -e "LC_ALL=C.UTF-8" -e "ZENTROVA_SOUND=off" \
  -e "ZENTROVA_PRINTER=$E2E_PRINTER" \
  "'$E2E_BUILD/zentrova' /q; echo \"[second ended: \$?]\"; exec sleep 100000"
second_screen() { tmux -L "$E2E_SOCKET" capture-pane -p -t second; }
second_ended() { grep -qF "[second ended:" <<<"$(second_screen)"; }
e2e_wait_until 10 "the second zentrova did not end" second_ended
screen=$(second_screen)
grep -qF "[second ended: 3]" <<<"$screen" || e2e_fail "the second did not end with 3: $screen"
grep -qxF "Zentrova is already running in this folder (process $first)." <<<"$screen" ||
  e2e_fail "the second did not say who runs: $screen"
grep -qF "EMPLOYEES CLOCKED IN" <<<"$screen" && e2e_fail "the second one took over its terminal"
[ "$(e2e_files_stamped)" = "$before" ] || e2e_fail "the second one changed a file"
e2e_running || e2e_fail "the first one ended"
e2e_expect_screen "OPEN WORK ORDERS"
e2e_pass "a second zentrova in the folder is refused with status 3"

# --- After a SIGKILL of the first, the folder is free.
kill -KILL "$first"
e2e_wait_exit 10
e2e_stop
e2e_start /q
e2e_wait_for "EMPLOYEES CLOCKED IN" 20
[ "$(e2e_pid)" != "$first" ] || e2e_fail "the same process"
[ "$(cat "$E2E_DATA/zentrova.lock")" = "$(e2e_pid) Zentrova" ] ||
  e2e_fail "the lock file does not name the new one"
e2e_pass "a new one starts after the first was killed"
