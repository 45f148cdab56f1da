#!/usr/bin/env bash
# From the clock's maintenance menu: S removes the work order shipped in
# January; the clock's list of all work orders shows the other one alone,
# and the archive holds the shipped one byte for byte.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Menu Shop" --name 1=Anna
record() { printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s\r\n' "$@"; }
record 100 Anna " 1-05-2027" " 7:00" " 4" " 1.00" SHIPPED >"$E2E_DIR/shipped"
record 101 Anna " 1-05-2027" " 7:10" " 13" " 2.00" FINISHED >"$E2E_DIR/finished"
cat "$E2E_DIR/shipped" "$E2E_DIR/finished" >"$E2E_DATA/WORKORDE.rs"
e2e_clock_on_main_screen 2027-03-01 /q
e2e_keys Tab
e2e_wait_row 6 '^ 101 ' 10
e2e_wait_row 7 '^ 100 ' 10
e2e_wait_row 1 ' 2 work orders' 5

e2e_open_menu SECRET
e2e_keys s
e2e_wait_for "REMOVE OLD SHIPPED WORK ORDERS"
e2e_wait_for "Remove those more than how many days old? 30"
e2e_keys Enter
e2e_wait_for "1 work order of the 2 in the file goes:"
e2e_type Y
e2e_wait_for "1 work order moved to WORKORDE.arc; 1 left in the file."
e2e_keys Space
e2e_wait_for "Hit any other key to leave Maintenance."
e2e_keys Escape
# The count on row 1 is the menu's, counted again; the list still shows
# all work orders, as Tab left it.
e2e_wait_row 1 ' 1 work orders' 10
e2e_wait_row 6 '^ 101 ' 10
e2e_screen_lacks " 100       Anna" || e2e_fail "the clock still lists 100"
cmp -s "$E2E_DATA/WORKORDE.arc" "$E2E_DIR/shipped" || e2e_fail "the archive is not the shipped record"
cmp -s "$E2E_DATA/WORKORDE.rs" "$E2E_DIR/finished" || e2e_fail "the file is not the finished record"
e2e_pass "S from the menu removed the shipped work order"
