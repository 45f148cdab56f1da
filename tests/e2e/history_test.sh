#!/usr/bin/env bash
# History browsing in the real program: Anna clocks in and opens work order
# 642123, Boris opens 555; then Del shows the history of 642123 under its red
# head, Del and F1 Anna's (the last search is offered first), and a number
# nobody used shows "Nothing found."; Esc leaves each for the main screen.
. "$(dirname "$0")/lib.sh" "$1"

e2e_install SECRET --site "Test Shop" --name 1=Anna --name 2=Boris
e2e_set_time "2027-01-05 08:00:00"
e2e_start /q

e2e_wait_for "EMPLOYEES CLOCKED IN" 30
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20

# --- The history: a clock-in and two new work orders.
e2e_keys F1
e2e_wait_row 1 '^ Anna        Which work order\? '
e2e_keys Home
e2e_wait_for "EMPLOYEES CLOCKED IN" 10
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 10
e2e_keys F1
e2e_wait_row 1 '^ Anna        Which work order\? '
e2e_type 642123
e2e_keys Enter
e2e_wait_row 6 '^ 642123 '
e2e_keys F2
e2e_wait_row 1 '^ Boris       Which work order\? '
e2e_type 555
e2e_keys Enter
e2e_wait_row 3 '^ 555 '
e2e_pass "three entries made"

# --- Del and a number.
e2e_keys DC
e2e_wait_row 1 '^          Show which history\? '
e2e_type 642123
e2e_keys Enter
e2e_wait_row 2 '^ {27}║ History of 642123 ║'
e2e_row 1 | grep -qF "3 in archives" || e2e_fail "row 1 does not count 3 entries"
e2e_row 4 | grep -qF "W.ORDER   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS" ||
  e2e_fail "no column header on row 4"
e2e_wait_row 6 '^ 642123    Anna       1-05-2027    8:00   0\.00     ☼☼☼ OPENED ☼☼☼ *$'
[ -z "$(e2e_row 7 | tr -d ' ')" ] || e2e_fail "more than the one entry of 642123 is shown"
e2e_screen_lacks "Searching" || e2e_fail "the search note stayed on the page"
e2e_screen_colours | sed -n 1p | grep -qE $'\e\\[([0-9]+;)*41(;[0-9]+)*m' ||
  e2e_fail "the head is not on red"
e2e_pass "history of 642123"

e2e_keys Escape
e2e_wait_for "OPEN WORK ORDERS" 5
e2e_wait_row 1 'Test Shop' 5
e2e_pass "Esc leaves for the main screen"

# --- Del and F1: the last search is offered; F1 looks for Anna instead.
e2e_keys DC
e2e_wait_row 1 '^          Show which history\? 642123'
e2e_keys F1
e2e_wait_row 2 '║ History of Anna ║'
e2e_wait_row 6 '^ Anna                 1-05-2027    8:00   0\.00     Clocking in\. *$'
[ -z "$(e2e_row 7 | tr -d ' ')" ] || e2e_fail "more than Anna's clock-in is shown"
e2e_keys Escape
e2e_wait_for "OPEN WORK ORDERS" 5
e2e_pass "history of Anna"

# --- A number nobody used; Page Down finds nothing either.
e2e_keys DC
e2e_wait_row 1 '^          Show which history\? Anna'
e2e_type 999
e2e_keys Enter
e2e_wait_row 10 '^ {27}Nothing found\.'
e2e_keys PageDown
e2e_wait_keys_taken
e2e_wait_row 10 '^ {27}Nothing found\.'
e2e_expect_screen "History of 999"
e2e_keys Escape
e2e_wait_for "OPEN WORK ORDERS" 5
e2e_pass "nothing found"

# Browsing wrote nothing: the history holds the three entries.
[ "$(stat -c %s "$E2E_DATA/HISTORY")" = 228 ] || e2e_fail "the history is not 3 entries long"
e2e_pass "history unchanged"
