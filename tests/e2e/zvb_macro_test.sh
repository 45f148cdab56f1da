#!/usr/bin/env bash
# M, started as the menu starts it: the Up arrow's text becomes "PARTS IN";
# the time clock, started afterwards, types it when Anna presses Up in the
# comment entry of the work order she closes, and the work order is filed
# with that comment in the colour of "PARTS" (yellow, 14).
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Macro Shop" --name 1=Anna --macro-up SHIPPED
record() { dd if="$E2E_DATA/zvstuff" bs=10 skip=$(($1 - 1)) count=1 status=none; }
before13=$(record 13)

e2e_start_zvb_key M
e2e_wait_for "MACRO KEY SETUP"
e2e_expect_screen "Up       [SHIPPED   ]"
e2e_keys Up
e2e_wait_for "New text for the Up arrow"
e2e_type "PARTS IN"
e2e_keys Enter
e2e_wait_for 'Hit Y to store "PARTS IN" for the Up arrow.'
e2e_type Y
e2e_wait_for 'Stored: the Up arrow types "PARTS IN ".'
e2e_keys Escape
e2e_wait_zvb_exit 0
[ "$(record 11)" = "PARTS IN  " ] || e2e_fail "record 11 holds '$(record 11)'"
[ "$(record 13)" = "$before13" ] || e2e_fail "record 13 changed"
e2e_pass "M stored the Up arrow's text"

# --- The next comment entry types it.
e2e_set_time "2027-01-05 08:00:00"
e2e_restart_on_main_screen /q
e2e_keys F1
e2e_wait_row 1 '^ Anna        Which work order\? '
e2e_type 5150
e2e_keys Enter
e2e_wait_for "5150" 10
e2e_set_time "2027-01-05 09:00:00"
e2e_wait_row 1 '^  9:00:[0-9]{2}  ' 5
e2e_keys F1
e2e_wait_row 1 '^ Anna        Which work order\? 5150'
e2e_keys Enter
e2e_wait_for "ANY COMMENTS ?" 5
e2e_keys Up
e2e_keys Enter
e2e_wait_row 3 '^ 5150      Anna       1-05-2027    8:00   1\.00     PARTS IN *$' 10
comment=$(dd if="$E2E_DATA/WORKORDE.rs" bs=1 skip=35 count=39 status=none)
[ "$comment" = "$(printf '%-6s%-10s%-23s' " 14" " 1.00" "PARTS IN")" ] ||
  e2e_fail "the record holds '$comment'"
e2e_pass "the comment entry typed the new macro"
