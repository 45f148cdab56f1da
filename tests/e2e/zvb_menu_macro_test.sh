#!/usr/bin/env bash
# From the clock's maintenance menu: M gives the Up arrow the text "PARTS
# IN"; without a restart, the next comment entry types it when Anna presses
# Up, and the work order is closed with that comment.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Menu Shop" --name 1=Anna --macro-up SHIPPED
e2e_clock_on_main_screen 2027-01-05 /q
e2e_keys F1
e2e_wait_row 1 '^ Anna        Which work order\? '
e2e_type 5150
e2e_keys Enter
e2e_wait_row 3 '^ 5150 .*OPENED' 10

e2e_open_menu SECRET
e2e_keys m
e2e_wait_for "MACRO KEY SETUP"
e2e_expect_screen "Up       [SHIPPED   ]"
e2e_keys Up
e2e_wait_for "New text for the Up arrow"
e2e_type "PARTS IN"
e2e_keys Enter
e2e_wait_for 'Hit Y to store "PARTS IN" for the Up arrow.'
e2e_type y
e2e_wait_for 'Stored: the Up arrow types "PARTS IN ".'
e2e_keys Escape
e2e_wait_for "Hit any other key to leave Maintenance."
e2e_keys Escape
e2e_wait_for "OPEN WORK ORDERS"
e2e_pass "M from the menu"

e2e_set_time "2027-01-05 09:00:00"
e2e_wait_row 1 '^  9:00:[0-9]{2}  ' 5
e2e_keys F1
e2e_wait_row 1 '^ Anna        Which work order\? 5150'
e2e_keys Enter
e2e_wait_for "ANY COMMENTS ?" 5
e2e_keys Up
e2e_keys Enter
e2e_wait_row 3 '^ 5150      Anna       1-05-2027    8:00   1\.00     PARTS IN *$' 10
e2e_pass "the next comment entry types the new macro"
