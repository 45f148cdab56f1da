#!/usr/bin/env bash
# The real zentrova in a real terminal: the who-is-in screen with its box and
# names (one of them holding control bytes), the blue main screen with the
# faked clock, a clock that is moved, a key, and the end by SIGTERM.
. "$(dirname "$0")/lib.sh" "$1"

e2e_install SECRET --site "Test Shop" --name 1=Anna --name 2=Boris --name 3=Jürgen
# Employee 2's name (record 7 x 2 + 13) as a damaged settings file may hold
# it: ESC, BEL and the 8-bit CSI between ordinary letters.
e2e_write_settings_record 27 'Bo\033\007\233b    '
e2e_set_time "2027-01-05 08:00:00"
e2e_start /q

# --- Who is in.
e2e_wait_for "EMPLOYEES CLOCKED IN" 30
screen=$(e2e_screen)
for glyph in ╔ ═ ╗ ║ ╚ ╝; do
  grep -qF "$glyph" <<<"$screen" || e2e_fail "no $glyph in the box"
done
row=$(e2e_row 1)
[ "${row:27:24}" = "╔══════════════════════╗" ] || e2e_fail "the box is not on row 1, columns 28-51"
grep -qF "Anna" <<<"$screen" || e2e_fail "Anna is missing"
grep -qF "Jürgen" <<<"$screen" || e2e_fail "Jürgen is missing"
# The control bytes arrive as their pictures: ESC as ←, BEL as •, 155 as ¢.
grep -qF "Bo←•¢b" <<<"$screen" || e2e_fail "the name with control bytes is not shown as Bo←•¢b"
if LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1a\x1c-\x1f\x7f]' <<<"$(e2e_screen_colours)"; then
  e2e_fail "a control byte reached the screen"
fi
e2e_pass "who is in"

# --- The main screen: a key ends the who-is-in display early.
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20
e2e_wait_row 1 '^  8:00:[0-9]{2}  '
grep -qF "Test Shop" <<<"$(e2e_row 1)" || e2e_fail "no site name on row 1"
colours=$(e2e_screen_colours)
grep -qE $'\e\\[([0-9]+;)*44(;[0-9]+)*m' <<<"${colours%%$'\n'*}" ||
  e2e_fail "row 1 has no blue background"
e2e_pass "main screen at 8:00"

# The clock is moved: the screen follows within a second or two.
e2e_set_time "2027-01-05 14:30:00"
e2e_wait_row 1 '^  2:30:[0-9]{2}  ' 5
e2e_pass "clock moved to 14:30"

# The half-hour tick at the start of the loop sounded (and was logged, with
# the sound device off).
grep -qx "1000 2" "$E2E_SOUND_LOG" || e2e_fail "no half-hour beeps in the sound log"
grep -qx "37 2" "$E2E_SOUND_LOG" || e2e_fail "no half-hour beeps in the sound log"

# A lone Esc is the Esc key: it leaves the work-order prompt at once.
e2e_keys F1
e2e_wait_for "Which work order?" 5
e2e_keys Escape
e2e_wait_gone "Which work order?" 3
e2e_pass "F1 and Esc"

# Home shows who is in again.
e2e_keys Home
e2e_wait_for "EMPLOYEES CLOCKED IN" 5
e2e_pass "Home"

# A new work order: on the screen at once, its entry in the history; the
# main screen then settles it, and the log mark (settings record 16: "#",
# the entry count in four base-36 digits, the check) moves to the history's
# end.
log_mark() { dd if="$E2E_DATA/zvstuff" bs=1 skip=150 count=10 status=none | tr -d ' '; }
settled() {
  local mark
  mark=$(log_mark)
  [ "${mark:0:1}" = "#" ] && [ $((36#${mark:1:4} * 76)) = "$(stat -c %s "$E2E_DATA/HISTORY")" ]
}
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 5
e2e_keys F1
e2e_wait_for "Which work order?" 5
e2e_type 555
e2e_keys Enter
e2e_wait_row 3 '^ 555 +Anna' 5
[ "$(stat -c %s "$E2E_DATA/HISTORY")" -gt 0 ] || e2e_fail "no history entry"
e2e_wait_until 5 "the log mark $(log_mark) is not at the history's end" settled
e2e_pass "a new work order, settled after it"

# --- SIGTERM ends it in order, and the terminal is the shell's again.
kill -TERM "$(e2e_pid)"
e2e_wait_exit 10
e2e_wait_for "[zentrova ended: 143]" 5
e2e_expect_screen 'Bye!  Type \ZENTROVA to restart.'
e2e_expect_screen "[modes: icanon echo ]"
[ "$(e2e_pane '#{alternate_on}')" = 0 ] || e2e_fail "still on the alternate screen"
[ "$(e2e_pane '#{cursor_flag}')" = 1 ] || e2e_fail "the cursor is still hidden"
e2e_pass "SIGTERM"
