#!/usr/bin/env bash
# Termination signals end zentrova in order: the last work-order numbers are
# saved as at exit and the terminal is the shell's again; a signal that comes
# before start-up has read the settings leaves them as they were. Ctrl+C
# typed at the keyboard is a key, not a signal.
. "$(dirname "$0")/lib.sh" "$1"

record() {  # the 10 bytes of settings record N
  dd if="$E2E_DATA/zvstuff" bs=1 skip=$((($1 - 1) * 10)) count=10 status=none
}
expect_terminal_restored() {
  e2e_expect_screen "[modes: icanon echo ]"
  [ "$(e2e_pane '#{alternate_on}')" = 0 ] || e2e_fail "still on the alternate screen"
  [ "$(e2e_pane '#{cursor_flag}')" = 1 ] || e2e_fail "the cursor is still hidden"
}

e2e_install SECRET --site "Signal Shop" --name 1=Anna --name 2=Boris
# Anna's EmpLastOrder (record 7 x 1 + 14) from an earlier day.
e2e_write_settings_record 21 '642123    '

# --- SIGTERM while start-up waits for a key, before the settings are read:
# a damaged work-order file is put aside and the screen waits for a key.
printf 'not a whole record' >"$E2E_DATA/WORKORDE.rs"
before=$(md5sum <"$E2E_DATA/zvstuff")
e2e_start /q
e2e_wait_for "Hit any key to continue." 20
kill -TERM "$(e2e_pid)"
e2e_wait_exit 10
e2e_wait_for "[zentrova ended: 143]" 5
[ "$(md5sum <"$E2E_DATA/zvstuff")" = "$before" ] || e2e_fail "the settings file changed"
expect_terminal_restored
e2e_pass "SIGTERM before the settings are read leaves them alone"
e2e_stop
rm -f "$E2E_DATA/WORKORDE.rs" "$E2E_DATA/WORKORDE.BAD"

# --- SIGHUP (the terminal closed) after Anna opened work order 555: her
# last number is saved.
e2e_start /q
e2e_wait_for "EMPLOYEES CLOCKED IN" 20
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20
e2e_keys F1
e2e_wait_for "Which work order?" 5
e2e_type 555
e2e_keys Enter
e2e_wait_row 3 '^ 555 +Anna' 5
[ "$(record 21)" = "642123    " ] || e2e_fail "the number was saved before the end"
kill -HUP "$(e2e_pid)"
e2e_wait_exit 10
e2e_wait_for "[zentrova ended: 129]" 5
e2e_expect_screen 'Bye!  Type \ZENTROVA to restart.'
[ "$(record 21)" = "555       " ] || e2e_fail "Anna's last number is \"$(record 21)\", not 555"
expect_terminal_restored
e2e_pass "SIGHUP saves the last work-order numbers"
e2e_stop

# --- Ctrl+C typed is only a key; SIGINT ends the program in order.
e2e_start /q
e2e_wait_for "EMPLOYEES CLOCKED IN" 20
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20
# Tab after Ctrl+C: once the list shows all work orders, both keys were
# read, and the program is still running (no fixed wait, whatever the load).
e2e_keys C-c Tab
e2e_wait_gone "OPEN WORK ORDERS" 20
e2e_running || e2e_fail "Ctrl+C ended the program"
kill -INT "$(e2e_pid)"
e2e_wait_exit 10
e2e_wait_for "[zentrova ended: 130]" 5
e2e_expect_screen 'Bye!  Type \ZENTROVA to restart.'
expect_terminal_restored
e2e_pass "Ctrl+C and SIGINT"
