#!/usr/bin/env bash
# While a time clock runs on the folder, ZVb.exe started by hand (in a
# terminal of its own, not by that clock) changes nothing: the menu form,
# a function by name and "set" all end with status 3 and say why. Once the
# clock is gone, the same command runs.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Lock Shop" --name 1=Anna
e2e_set_time "2027-01-05 08:10:00"
e2e_start /q
e2e_wait_for "EMPLOYEES CLOCKED IN" 20
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20
clock=$(e2e_pid)
before=$(e2e_snapshot)

tmux -L "$E2E_SOCKET" new-session -d -s byhand -x 80 -y 25 -c "$E2E_DATA" \
  -e "TERM=tmux-256color" -e "LC_ALL=C.UTF-8" -e "ZENTROVA_SOUND=off" \
  "'$E2E_BUILD/ZVb.exe' \"\$(printf '\\017D')\"; echo \"[by hand ended: \$?]\"; exec sleep 100000"
by_hand() { tmux -L "$E2E_SOCKET" capture-pane -p -t byhand; }
by_hand_ended() { grep -qF "[by hand ended:" <<<"$(by_hand)"; }
e2e_wait_until 10 "ZVb.exe by hand did not end" by_hand_ended
screen=$(by_hand)
grep -qF "[by hand ended: 3]" <<<"$screen" || e2e_fail "not refused with 3: $screen"
grep -qF "A time clock (process $clock) runs on this folder" <<<"$screen" ||
  e2e_fail "it did not say why: $screen"
grep -qF "SELECT DRIVE" <<<"$screen" && e2e_fail "it took over its terminal"
e2e_pass "the menu form by hand is refused"

for command in "set --drive C" "restore" "shipped"; do
  status=0
  # shellcheck disable=SC2086
  message=$(cd "$E2E_DATA" && "$E2E_BUILD/ZVb.exe" $command 2>&1 </dev/null) || status=$?
  [ "$status" = 3 ] || e2e_fail "ZVb.exe $command ended with $status: $message"
  grep -qF "runs on this folder" <<<"$message" || e2e_fail "ZVb.exe $command said: $message"
done
[ "$(e2e_snapshot)" = "$before" ] || e2e_fail "a file changed"
e2e_running || e2e_fail "the clock ended"
e2e_expect_screen "OPEN WORK ORDERS"
e2e_pass "set, restore and shipped by hand are refused, no file changed"

e2e_stop
(cd "$E2E_DATA" && "$E2E_BUILD/ZVb.exe" set --drive C >/dev/null) || e2e_fail "set refused without a clock"
[ "$(dd if="$E2E_DATA/zvstuff" bs=10 skip=8 count=1 status=none)" = "C         " ] ||
  e2e_fail "set did not write the drive"
e2e_pass "without the clock, set runs"
