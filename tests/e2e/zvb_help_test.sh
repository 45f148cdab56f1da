#!/usr/bin/env bash
# A bad option of the time clock shows the help of ZVb.exe and starts
# nothing: the clock's own options are on the screen as the clock leaves.
# "ZVb.exe h" shows the same text, with every command of ZVb.exe.
. "$(dirname "$0")/lib.sh" "$1"

e2e_install SECRET --site "Help Shop" --name 1=Anna
before=$(cd "$E2E_DATA" && md5sum zvstuff)
e2e_start /x
e2e_wait_for "[zentrova ended:" 20
for text in "THE TIME CLOCK" "B   back the data files up" "J   the journal" \
  "Q   quick start" "S   sound off" "R   accepted" 'with or without "/" and blanks' \
  "then E (exit to DOS)"; do
  e2e_expect_screen "$text"
done
e2e_screen_lacks "EMPLOYEES CLOCKED IN" || e2e_fail "the clock started"
[ "$(cd "$E2E_DATA" && md5sum zvstuff)" = "$before" ] || e2e_fail "the settings file changed"
[ ! -e "$E2E_DATA/HISTORY" ] || e2e_fail "a history file was made"
e2e_pass "a bad option shows the help"

help=$("$E2E_BUILD/ZVb.exe" h)
for text in "ZVb.exe init [--name SLOT=NAME ...]" "ZVb.exe set [--password] [SETTINGS]" "ZVb.exe restore [A-D]" \
  "ZVb.exe shipped" "ZVb.exe forgotten" "ZVb.exe print" "ZVb.exe macros" "ZVb.exe drive" \
  "--history-limit N" "THE TIME CLOCK"; do
  grep -qF -- "$text" <<<"$help" || e2e_fail "ZVb.exe h lacks: $text"
done
status=0
"$E2E_BUILD/ZVb.exe" frobnicate 2>/dev/null || status=$?
[ "$status" = 2 ] || e2e_fail "a bad command ended with $status"
e2e_pass "ZVb.exe h lists every command"
