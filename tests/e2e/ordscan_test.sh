#!/usr/bin/env bash
# ORDSCAN in a real terminal: the password, then S on the first work order,
# W and y on the second, another key on the third and y at the end. The
# work-order file holds the shipped first and the third, byte for byte, and
# the last lines stay on the terminal after the program has ended. A second
# run left at its question ends by itself once the clock has moved on 600
# seconds, and changes nothing.
. "$(dirname "$0")/lib.sh" "$1"

# A work-order record of 76 bytes: number, holder, date, time, colour,
# total, comment, CR LF.
record() { printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s\r\n' "$1" Anna " 1-05-2027" " 8:00" "$2" " 1.25" "$3"; }

e2e_install SECRET --site "Scan Shop" --name 1=Anna
{ record 101 " 13" FINISHED; record 102 " 14" "PARTS ON ORDER"; record 103 " 13" FINISHED; } \
  >"$E2E_DATA/WORKORDE.rs"
e2e_set_time "2027-01-05 17:00:00"
e2e_start_ordscan

e2e_wait_for "What is your password?" 10
e2e_row 1 | grep -qxF "ORDSCAN is a companion utility to Zentrova.  It is used to shorten" ||
  e2e_fail "no help on row 1"
e2e_type SECRET
e2e_keys Enter
e2e_wait_row 12 '^101       Anna       1-05-2027   8:00  1\.25   FINISHED$'
e2e_row 2 | grep -qxF " 1  queried ( 33% )" || e2e_fail "row 2 does not count the first one"
e2e_row 25 | grep -qxF "F10 to save all the rest work orders too, ESC to quit." || e2e_fail "no F10 line"
e2e_pass "password taken, first work order asked"

e2e_type s
e2e_wait_row 12 '^102 .*PARTS ON ORDER$'
e2e_type w
e2e_wait_row 23 "^ARE YOU SURE THAT YOU WANT TO WIPE OUT THIS WORK ORDER\?  Hit 'y' to confirm\.$"
e2e_type y
e2e_wait_row 12 '^103 '
e2e_row 5 | grep -qxF " 1  wiped out." || e2e_fail "the wipe-out is not counted"
e2e_type k
e2e_wait_for "To save all of the changes, hit 'y'." 10
e2e_type y
e2e_wait_for "[ordscan ended: 0]" 10
screen=$(e2e_screen)
for line in " 3  queried ( 100% )" " 2  saved." " 1  shipped." " 1  wiped out." "All finished!  Bye!"; do
  grep -qxF -- "$line" <<<"$screen" || e2e_fail "\"$line\" is not left on the terminal"
done
e2e_expect_screen "[modes: icanon echo ]"
{ record 101 " 13" shipped; record 103 " 13" FINISHED; } >"$E2E_DIR/expected"
cmp "$E2E_DATA/WORKORDE.rs" "$E2E_DIR/expected" || e2e_fail "WORKORDE.rs is not as expected"
cmp "$E2E_DATA/temp-w-o" "$E2E_DIR/expected" || e2e_fail "temp-w-o is not the new file"
e2e_pass "shipped, wiped out, saved and replaced"

# --- Left at the question: it ends by itself after 600 seconds.
e2e_stop
cp "$E2E_DATA/WORKORDE.rs" "$E2E_DIR/before"
e2e_set_time "2027-01-05 17:10:00"
e2e_start_ordscan
e2e_wait_for "What is your password?" 10
e2e_type SECRET
e2e_keys Enter
e2e_wait_row 12 '^101 '
e2e_set_time "2027-01-05 17:19:50"
# The faked clock moved to 10 s short of the time-out: nothing to wait for,
# only a moment for ordscan to read the clock and (wrongly) end.
sleep 1.5
e2e_running || e2e_fail "ended before its 600 seconds"
e2e_set_time "2027-01-05 17:20:05"
e2e_wait_for "[ordscan ended: 0]" 10
e2e_expect_screen "Would you like to:  WIPE OUT this work order - hit 'W'."
cmp "$E2E_DATA/WORKORDE.rs" "$E2E_DIR/before" || e2e_fail "the time-out changed WORKORDE.rs"
e2e_pass "the question times out after 600 seconds and changes nothing"
