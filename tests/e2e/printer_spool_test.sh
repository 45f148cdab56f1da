#!/usr/bin/env bash
# The journal printer away and back, with the real program: the printer is a
# file in a folder that does not exist yet, which the start-up screen names;
# the journal header and three events wait in LPT1.spl, which row 24 of the
# main screen says meanwhile; the folder is made,
# and with nobody at the keyboard the clock's next try prints the four, each
# once, in order. Then a kill in the middle leaves nothing twice.
. "$(dirname "$0")/lib.sh" "$1"

paper_dir=$E2E_DIR/paper
E2E_PRINTER=$paper_dir/journal.txt
spool=$E2E_DATA/LPT1.spl
e2e_install SECRET --site "Spool Shop" --name 1=Anna --name 2=Boris
e2e_set_time "2027-01-05 08:00:00"
e2e_start /j

# --- Named on the start-up screen, once.
e2e_wait_for "Printer $E2E_PRINTER" 20
said=$(for row in 22 23 24; do e2e_row $row; done | sed 's/^ *//; s/ *$//' | tr '\n' ' ')
[[ $said == "Printer $E2E_PRINTER: its folder does not exist. "* ]] ||
  e2e_fail "the start-up screen says: $said"
# A key ends each pause of start-up, and the who-is-in display.
past_start_up() {
  e2e_screen_has "OPEN WORK ORDERS" && return 0
  e2e_keys Space
  return 1
}
e2e_wait_until 60 "the main screen did not come" past_start_up
e2e_wait_row 1 '^  8:0[0-9]:[0-9]{2}  '
[ -s "$spool" ] || e2e_fail "the journal header does not wait in LPT1.spl"
e2e_pass "the printer named at start-up; the header waits"

# --- Three events while the printer is away.
e2e_keys F1
e2e_wait_for "Which work order?" 5
e2e_type 501
e2e_keys Enter
e2e_wait_row 3 '^ 501 +Anna' 5
e2e_keys F2
e2e_wait_for "Which work order?" 5
e2e_type 502
e2e_keys Enter
e2e_wait_row 3 '^ 502 +Boris' 5
e2e_keys F1
e2e_wait_for "Which work order?" 5
e2e_keys Home
e2e_wait_for "EMPLOYEES CLOCKED IN" 10
grep -q "Clocking in" "$E2E_DATA/HISTORY" || e2e_fail "the clock-in is not in the history"
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 10
# Named at start-up, and said on the main screen while the lines wait.
[ "$(e2e_row 24 | sed 's/ *$//')" = "Printer: Not ready. The journal waits in LPT1.spl." ] ||
  e2e_fail "row 24 does not say that the journal waits: $(e2e_row 24)"
[ ! -e "$E2E_PRINTER" ] || e2e_fail "something was printed while the printer was away"
e2e_pass "three events while the printer is away"

# --- The printer is back; the clock tries again by itself within minutes.
mkdir "$paper_dir"
e2e_set_time "2027-01-05 08:06:00"
e2e_wait_until 15 "the waiting lines were not printed" test -s "$E2E_PRINTER"
e2e_wait_until 5 "LPT1.spl is still there" test ! -e "$spool"
paper=$(tr -d '\r' <"$E2E_PRINTER")
count() { grep -c -- "$1" <<<"$paper" || true; }
[ "$(count '^501 ')" = 1 ] || e2e_fail "501 printed $(count '^501 ') times"
[ "$(count '^502 ')" = 1 ] || e2e_fail "502 printed $(count '^502 ') times"
[ "$(count 'Clocking in')" = 1 ] || e2e_fail "the clock-in printed $(count 'Clocking in') times"
[ "$(count 'Spool Shop')" = 1 ] || e2e_fail "the header printed $(count 'Spool Shop') times"
order=$(grep -nE -- 'Spool Shop|^501 |^502 |Clocking in' <<<"$paper" | cut -d: -f1 | tr '\n' ' ')
sorted=$(tr ' ' '\n' <<<"$order" | sed '/^$/d' | sort -n | tr '\n' ' ')
[ "$order" = "$sorted" ] || e2e_fail "out of order: lines $order"
first=$(grep -nE -- 'Spool Shop|^501 |^502 |Clocking in' <<<"$paper" | head -1)
[[ $first == *"Spool Shop"* ]] || e2e_fail "the header is not first: $first"
[[ $(grep -E -- '^501 |^502 |Clocking in' <<<"$paper" | cut -c1-3 | tr '\n' ' ') == "501 502 Ann " ]] ||
  e2e_fail "the events are not in their order: $paper"
e2e_pass "the header and the three lines printed once, in order"

# --- Away again, one line waits; the clock is killed (SIGKILL) and started
# again with the printer back: the line is printed once.
mv "$paper_dir" "$paper_dir.first"
e2e_keys F2
e2e_wait_for "Which work order?" 5
e2e_type 503
e2e_keys Enter
e2e_wait_row 3 '^ 503 +Boris' 5
[ -s "$spool" ] || e2e_fail "503 does not wait in LPT1.spl"
kill -KILL "$(e2e_pid)"
e2e_wait_exit 10
e2e_stop
mkdir -p "$paper_dir"
e2e_start /q
e2e_wait_for "EMPLOYEES CLOCKED IN" 30
e2e_wait_until 5 "LPT1.spl is still there after the start" test ! -e "$spool"
grep -q '^503 ' <(tr -d '\r' <"$E2E_PRINTER") || e2e_fail "503 was not printed at the next start"
[ "$(tr -d '\r' <"$E2E_PRINTER" | grep -c '^503 ')" = 1 ] || e2e_fail "503 printed twice"
[ ! -e "$E2E_DATA/LPT1.cut" ] || e2e_fail "LPT1.cut was made, though no send was cut off"
e2e_pass "a line that waited is printed once at the next start"
e2e_stop
