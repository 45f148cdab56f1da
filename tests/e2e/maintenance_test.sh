#!/usr/bin/env bash
# The maintenance menu in the real program: F10 with a wrong password, then
# with the right one; the menu; a wipe-out; a total changed; a new name that
# the who-is-in screen shows; the clocked hours filed and cleared; and the exit
# through E, answered "N", which leaves the goodbye in its colours on a
# terminal cleared of what the DOS shell left there.
. "$(dirname "$0")/lib.sh" "$1"

e2e_install SECRET --site "Test Shop" --name 1=Anna --name 2=Boris
e2e_write_settings_record 9 'BX'  # backup drive B; the DOS shell allowed
# A work-order record: number, holder, date, time, colour, total, comment.
record() { printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s\r\n' "$@"; }
{
  record 100 Anna " 1-05-2027" " 7:00" " 13" " 1.00" FINISHED
  record 642123 Boris " 1-05-2027" " 7:10" " 13" " 2.00" FINISHED
  record 700000 Anna " 1-05-2027" " 7:20" " 13" " 12.50" FINISHED
} >"$E2E_DATA/WORKORDE.rs"
cp "$E2E_DATA/WORKORDE.rs" "$E2E_DIR/orders-before"
e2e_set_time "2027-01-05 08:00:00"
export SHELL=/bin/sh
e2e_start /q/j

e2e_wait_for "EMPLOYEES CLOCKED IN" 30
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20

# --- The DOS shell writes on the terminal's own screen.
e2e_keys M-x
e2e_wait_for "Type 'EXIT' to return to Zentrova"
e2e_type "echo LEFT-BY-THE-SHELL; exit"
e2e_keys Enter
e2e_wait_for "OPEN WORK ORDERS"

# --- A wrong password: refused, and the clock screen again after a key.
e2e_keys F10
e2e_wait_row 1 '^   Enter maintanance password: '
e2e_type WRONG
e2e_wait_row 1 '^   Enter maintanance password: \*\*\*\*\*'
e2e_keys Enter
e2e_wait_row 2 '^     INVALID PASSWORD!!!!!!$'
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS"
e2e_pass "a wrong password is refused"

# --- The right one opens the menu.
open_menu() {
  e2e_keys F10
  e2e_wait_row 1 '^   Enter maintanance password: '
  e2e_type SECRET
  e2e_keys Enter
  e2e_wait_for "Hit any other key to leave Maintenance."
}
open_menu
e2e_row 2 | grep -qF "Zentrova Maintenance" || e2e_fail "no maintenance title"
e2e_row 5 | grep -qxF "              W  - Wipeout a work order" || e2e_fail "row 5: $(e2e_row 5)"
e2e_row 12 | grep -qF "B  - Backup data files to floppy disc B" || e2e_fail "row 12: $(e2e_row 12)"
e2e_row 21 | grep -qF "C  - Change Maintenance password" || e2e_fail "row 21: $(e2e_row 21)"
e2e_pass "the menu"

# --- W: wipe out 642123.
e2e_keys w
e2e_wait_for "Wipe out which work order?"
e2e_type 642123
e2e_keys Enter
e2e_wait_for "work order CANCELLED."
e2e_wait_for "OPEN WORK ORDERS" 10
{
  record 100 Anna " 1-05-2027" " 7:00" " 13" " 1.00" FINISHED
  record 700000 Anna " 1-05-2027" " 7:20" " 13" " 12.50" FINISHED
} >"$E2E_DIR/orders-after"
cmp -s "$E2E_DATA/WORKORDE.rs" "$E2E_DIR/orders-after" || e2e_fail "642123 is still in the file"
cancelled=$(printf '%-10s%-25s%-6s%-33s' 642123 CANCELLED " 2" "")
{
  record 100 Anna " 1-05-2027" " 7:00" " 13" " 1.00" FINISHED
  printf '%s\r\n' "$cancelled"
  record 700000 Anna " 1-05-2027" " 7:20" " 13" " 12.50" FINISHED
} >"$E2E_DIR/orders-cancelled"
cmp -s "$E2E_DATA/WORKORDE.tmp" "$E2E_DIR/orders-cancelled" ||
  e2e_fail "WORKORDE.tmp is not the file with 642123 cancelled"
tail -c 76 "$E2E_DATA/HISTORY" | grep -qF "$cancelled" || e2e_fail "the history does not end with the cancelled record"
grep -qF "642123    CANCELLED" "$E2E_PRINTER" || e2e_fail "no journal line for the wipe-out"
e2e_pass "wipe-out"

# --- T: the total of 700000 becomes 7.
open_menu
e2e_keys T
e2e_wait_for "Change the Total Time for which work order?"
e2e_type 700000
e2e_keys Enter
e2e_wait_for "Total Time is now 12.50 hours.  What should it be?"
e2e_type 7
e2e_keys Enter
e2e_wait_for "Done!"
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS"
{
  record 100 Anna " 1-05-2027" " 7:00" " 13" " 1.00" FINISHED
  record 700000 Anna " 1-05-2027" " 7:20" " 13" " 7.00" FINISHED
} >"$E2E_DIR/orders-after"
cmp -s "$E2E_DATA/WORKORDE.rs" "$E2E_DIR/orders-after" || {
  od -c "$E2E_DATA/WORKORDE.rs" >&2
  e2e_fail "the total of 700000 is not 7.00"
}
e2e_pass "total changed"

# --- N: slot 2 becomes Bruno, and the who-is-in screen shows him.
open_menu
e2e_menu_rename 2 Bruno
[ "$(dd if="$E2E_DATA/zvstuff" bs=10 skip=26 count=1 status=none)" = "Bruno     " ] ||
  e2e_fail "EmpName of slot 2 is not Bruno"
e2e_keys Escape
e2e_wait_for "Hit any other key to leave Maintenance."
e2e_keys Escape
e2e_wait_for "OPEN WORK ORDERS"
e2e_keys Home
e2e_wait_for "EMPLOYEES CLOCKED IN"
e2e_screen_has "Bruno" || e2e_fail "the who-is-in screen does not show Bruno"
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS"
e2e_pass "a new name on the who-is-in screen"

# --- V: the clocked hours filed, then cleared.
e2e_write_settings_record 22 ' 7.25'  # Anna's EmpHours
open_menu
e2e_keys v
e2e_wait_for "Hit any other key to leave here."
e2e_keys c
e2e_wait_for "Hit 'Y' to confirm."
e2e_keys y
e2e_wait_for "Clocked hours were last cleared to zero at  8:"
[ "$(dd if="$E2E_DATA/zvstuff" bs=10 skip=21 count=1 status=none)" = " 0.00     " ] ||
  e2e_fail "Anna's hours are not cleared"
grep -qF "7.25" "$E2E_DATA/HOURS" || e2e_fail "the filed report does not hold Anna's 7.25 hours"
grep -qF "clocked hours cleared at" "$E2E_PRINTER" || e2e_fail "no journal line for the clearing"
e2e_keys Escape
e2e_wait_for "Hit any other key to leave Maintenance."
e2e_keys Escape
e2e_wait_for "OPEN WORK ORDERS"
e2e_pass "the hours report cleared"

# --- E, then N: no backup, the goodbye on a cleared terminal.
open_menu
e2e_keys e
e2e_wait_for "(Y or N)?"
e2e_keys N
e2e_wait_for "[zentrova ended: 0]" 10
e2e_row 1 | grep -qxF 'Bye!  Type \ZENTROVA to restart.' || e2e_fail "row 1: $(e2e_row 1)"
e2e_screen_lacks "LEFT-BY-THE-SHELL" || e2e_fail "the shell's output still stands above the goodbye"
e2e_screen_lacks "Type 'EXIT'" || e2e_fail "the shell's line still stands above the goodbye"
bye=$(e2e_screen_colours | sed -n 1p)
grep -qE $'\e\\[[0-9;]*(97|38;5;15)[0-9;]*m(\e\\[[0-9;]*m)*\\\\ZENTROVA' <<<"$bye" ||
  e2e_fail "\\ZENTROVA is not bright white: $(printf '%q' "$bye")"
grep -qE $'^Bye!  Type ' <<<"$bye" || e2e_fail "\"Bye!\" is not in the terminal's own colours: $(printf '%q' "$bye")"
ls "$E2E_DIR/drive-B" | grep -q . && e2e_fail "a backup was made after N"
e2e_pass "exit through E"
