#!/usr/bin/env bash
# S, started as the menu starts it, on work orders the time clock made:
# Anna ships 100 and finishes 101 on 5 January; on 1 March the shipped one,
# older than 30 days, goes to the archive WORKORDE.arc, byte for byte, and
# out of the work-order file; the history is left as it was, and the clock
# started again lists 101 alone.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Ship Shop" --name 1=Anna
e2e_set_time "2027-01-05 08:00:00"
e2e_restart_on_main_screen /q
work_order() {  # NUMBER COMMENT: opened at once, closed at once with COMMENT
  e2e_keys F1
  e2e_wait_row 1 '^ Anna        Which work order\? '
  e2e_keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
  e2e_type "$1"
  e2e_keys Enter
  e2e_wait_row 3 "^ $1 .*OPENED" 10
  e2e_keys F1
  e2e_wait_row 1 "^ Anna        Which work order\? $1"
  e2e_keys Enter
  e2e_wait_for "ANY COMMENTS ?" 5
  e2e_type "$2"
  e2e_keys Enter
  e2e_wait_row 3 "^ $1 .*$2" 10
}
work_order 100 SHIPPED
work_order 101 FINISHED
e2e_stop
shipped=$(head -c 76 "$E2E_DATA/WORKORDE.rs" | od -An -c)
finished=$(tail -c 76 "$E2E_DATA/WORKORDE.rs" | od -An -c)
history=$(md5sum <"$E2E_DATA/HISTORY")

e2e_set_time "2027-03-01 08:00:00"
e2e_start_zvb_key S
e2e_wait_for "REMOVE OLD SHIPPED WORK ORDERS"
e2e_wait_for "Remove those more than how many days old? 30"
e2e_keys Enter
e2e_wait_for "1 work order of the 2 in the file goes:" 5
e2e_row 15 | grep -qE '^ 100 +Anna +1-05-2027 .*SHIPPED' || e2e_fail "the first one is not shown"
e2e_type y
e2e_wait_for "1 work order moved to WORKORDE.arc; 1 left in the file."
e2e_keys Space
e2e_wait_zvb_exit 0
[ "$(od -An -c <"$E2E_DATA/WORKORDE.arc")" = "$shipped" ] || e2e_fail "the archive does not hold 100"
[ "$(od -An -c <"$E2E_DATA/WORKORDE.rs")" = "$finished" ] || e2e_fail "the file does not hold 101 alone"
[ "$(md5sum <"$E2E_DATA/HISTORY")" = "$history" ] || e2e_fail "the history changed"
e2e_pass "S moved the shipped work order to the archive"

e2e_restart_on_main_screen /q
e2e_keys Tab
e2e_wait_row 6 '^ 101 ' 10
e2e_screen_lacks " 100      " || e2e_fail "the clock still lists 100"
e2e_pass "the clock lists what is left"
