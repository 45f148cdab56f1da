#!/usr/bin/env bash
# A working morning in the real program: Anna clocks in at 8:00 (F1, Home),
# opens work order 642123 (F1, number, Enter), and at 10:30 closes it with
# the comment FINISHED (F1, the offered number, Enter, comment, Enter). The
# screen shows the header line and the list; the work-order file, the
# history file, the settings file and the printer hold the expected bytes.
. "$(dirname "$0")/lib.sh" "$1"

e2e_install SECRET --site "Test Shop" --name 1=Anna --name 2=Boris --name 3=Carla
e2e_set_time "2027-01-05 08:00:00"
e2e_start /q/j

e2e_wait_for "EMPLOYEES CLOCKED IN" 30
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20

# --- 8:00: clock in.
e2e_keys F1
e2e_wait_row 1 '^ Anna        Which work order\? '
e2e_keys Home
e2e_wait_row 1 'CLOCKING IN\..*Accumulated:  0\.00 *$'
e2e_wait_for "EMPLOYEES CLOCKED IN" 10
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 10
e2e_pass "clocked in"

# --- Open a new work order.
e2e_keys F1
e2e_wait_row 1 '^ Anna        Which work order\? '
e2e_type 642123
e2e_keys Enter
opened=' 642123    Anna       1-05-2027    8:00   0.00     ☼☼☼ OPENED ☼☼☼'
e2e_wait_row 3 "^$opened\$"
e2e_wait_row 6 "^$opened\$"
e2e_pass "work order opened"

# --- 10:30: close it with a comment.
e2e_set_time "2027-01-05 10:30:00"
e2e_wait_row 1 '^ 10:30:[0-9]{2}  ' 5
e2e_keys F1
e2e_wait_row 1 '^ Anna        Which work order\? 642123'
e2e_keys Enter
e2e_wait_for "ANY COMMENTS ?" 5
e2e_row 2 | grep -qF "CLOSING WORK ORDER" || e2e_fail "no CLOSING WORK ORDER on row 2"
e2e_row 3 | grep -qF "8:00   2.50" || e2e_fail "the header line does not show the new total 2.50"
e2e_type FINISHED
e2e_keys Enter
closed=' 642123    Anna       1-05-2027    8:00   2.50     FINISHED'
e2e_wait_row 3 "^$closed\$"
# Closed: gone from the open-only list; Tab shows all, in light magenta.
[ -z "$(e2e_row 6 | tr -d ' ')" ] || e2e_fail "a closed work order is still listed as open"
e2e_keys Tab
e2e_wait_row 6 "^$closed\$"
e2e_screen_colours | sed -n 6p | grep -qE $'\e\\[([0-9]+;)*(95|35)(;[0-9]+)*m' ||
  e2e_fail "the closed work order is not listed in light magenta"
e2e_pass "work order closed"

# --- The files.
si=$'\017'
marker="$si$si$si OPENED $si$si$si"
# A work-order record: number, holder, date, time, colour, total, comment.
record() { printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s\r\n' "$@"; }
# A journal line: number or name, holder, date, time, total, comment (13).
journal() { printf '%-10s%-10s%-10s   %-5s  %-10s%s\r\n' "$@"; }
expect_bytes() {  # FILE EXPECTED-FILE
  cmp -s "$1" "$2" || {
    echo "--- $(basename "$1") holds:" >&2; od -c "$1" >&2
    echo "--- expected:" >&2; od -c "$2" >&2
    e2e_fail "$(basename "$1") does not hold the expected bytes"
  }
}
record 642123 Anna " 1-05-2027" " 8:00" " 13" " 2.50" FINISHED >"$E2E_DIR/orders"
expect_bytes "$E2E_DATA/WORKORDE.rs" "$E2E_DIR/orders"
{
  printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s\r\n' Anna "" " 1-05-2027" " 8:00" "" " 0.00" "Clocking in. "
  record 642123 Anna " 1-05-2027" " 8:00" " 7" " 0.00" "$marker"
  record 642123 Anna " 1-05-2027" " 8:00" " 13" " 2.50" FINISHED
} >"$E2E_DIR/history"
expect_bytes "$E2E_DATA/HISTORY" "$E2E_DIR/history"
{
  journal Anna "" " 1-05-2027" " 8:00" " 0.00" "Clocking in. "
  journal 642123 Anna " 1-05-2027" " 8:00" " 0.00" "${marker:0:13}"
  journal 642123 Anna " 1-05-2027" " 8:00" " 2.50" "FINISHED     "
} >"$E2E_DIR/printed"
expect_bytes "$E2E_PRINTER" "$E2E_DIR/printed"

# Anna's records in the settings file: 7 x 1 + 16, 17 and 18.
settings_record() { dd if="$E2E_DATA/zvstuff" bs=10 skip=$(($1 - 1)) count=1 status=none; }
[[ "$(settings_record 23)" =~ ^08:00:[0-5][0-9]\ \ $ ]] || e2e_fail "EmpInTime is \"$(settings_record 23)\""
[ "$(settings_record 24)" = "01-05-2027" ] || e2e_fail "EmpInDate is \"$(settings_record 24)\""
[ "$(settings_record 25)" = " 2.50     " ] || e2e_fail "EmpDayTime is \"$(settings_record 25)\""
e2e_pass "files"
