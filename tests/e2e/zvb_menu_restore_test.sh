#!/usr/bin/env bash
# From the clock's maintenance menu: a backup (B), then Boris renamed Bruno
# (N) and work order 777 opened; U restores the backup, and the clock shows
# the restored names and work orders at once.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Menu Shop" --name 1=Anna --name 2=Boris
e2e_clock_on_main_screen 2027-01-05 /q
e2e_open_menu SECRET
e2e_keys b
e2e_wait_for "Hit any key to start, or ESC to quit."
e2e_keys Space
e2e_wait_until 20 "no backup on drive B" test -f "$E2E_DIR/drive-B/hours.bak"
e2e_wait_for "Hit any other key to leave Maintenance." 20
e2e_menu_rename 2 Bruno
e2e_keys Escape
e2e_wait_for "Hit any other key to leave Maintenance."
e2e_keys Escape
e2e_wait_for "OPEN WORK ORDERS"
e2e_open_work_order F1 Anna 777
e2e_pass "backed up, then renamed and a work order opened"

e2e_set_time "2027-01-05 09:00:00"
e2e_open_menu SECRET
e2e_keys u
e2e_wait_for "USE THE BACKUP DATA FILES"
# The backup kept the day's set too: the latest, at the top, is picked.
e2e_wait_for "Hit the letter of the set to use"
e2e_row_matches 8 '^  A  the latest, 2027-01-05 ' || e2e_fail "row 8 reads: $(e2e_row 8)"
e2e_row_matches 9 '^  B  2027-01-05 ' || e2e_fail "row 9 reads: $(e2e_row 9)"
e2e_type a
e2e_wait_for "Hit Y to use the backup files instead of the current ones."
e2e_type y
e2e_wait_for "The backup files are in use now."
e2e_keys Space
e2e_wait_for "Hit any other key to leave Maintenance." 20
e2e_keys Escape
e2e_wait_for "OPEN WORK ORDERS"
e2e_screen_lacks "777" || e2e_fail "the clock still lists 777"
e2e_keys Home
e2e_wait_for "EMPLOYEES CLOCKED IN"
e2e_screen_has "Boris" || e2e_fail "the who-is-in screen does not show Boris"
e2e_screen_lacks "Bruno" || e2e_fail "the who-is-in screen still shows Bruno"
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS"
ls -d "$E2E_DATA"/before-restore-20270105-09* >/dev/null 2>&1 || e2e_fail "no folder of the files put aside"
e2e_pass "U from the menu: the clock shows the restored names and work orders"
