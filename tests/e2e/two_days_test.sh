#!/usr/bin/env bash
# Two working days of the real zentrova in tmux under a moved clock. Day one:
# Anna clocks in, books two and a half hours on one work order, opens a
# second one and goes home without clocking out; nobody is there at 23:59,
# so the program leaves by itself after its backup question times out. Day
# two: start-up files yesterday's booked time, clocks Anna out on paper and
# closes the work order left open overnight; the history file, the settings
# records and the printer's bytes are checked byte for byte.
. "$(dirname "$0")/lib.sh" "$1"

e2e_install SECRET --site "Test Shop" --name 1=Anna

# Record N of the settings file, 10 bytes.
settings_record() { dd if="$E2E_DATA/zvstuff" bs=10 skip=$(($1 - 1)) count=1 status=none; }
expect_record() {
  local got
  got=$(settings_record "$1" | od -An -c | tr -s ' ')
  local want
  want=$(printf '%-10s' "$2" | od -An -c | tr -s ' ')
  [ "$got" = "$want" ] || e2e_fail "settings record $1 holds '$(settings_record "$1")', not '$2'"
}
# Fails unless FILE holds exactly the bytes of the printf FORMAT.
expect_bytes() {
  local what=$1 file=$2 format=$3
  # shellcheck disable=SC2059
  printf "$format" >"$E2E_DIR/expected"
  cmp -s "$file" "$E2E_DIR/expected" || {
    echo "--- $what: got" >&2; od -c "$file" | head -40 >&2
    echo "--- expected" >&2; od -c "$E2E_DIR/expected" | head -40 >&2
    e2e_fail "$what"
  }
}
main_screen() { e2e_wait_for "OPEN WORK ORDERS" 30; }
# The dialogue is over and the main screen waits for keys: its clock is back
# on row 1 (the list's heading stands during the dialogue too, and a key sent
# before the dialogue's end would be dropped with the rest of the keyboard).
idle_screen() { e2e_wait_row 1 '^ +[0-9]+:[0-9]{2}:[0-9]{2}  ' 10; }

# --- Day one, Tuesday 5 January 2027.
e2e_set_time "2027-01-05 08:00:00"
e2e_start J
e2e_wait_for "Checking" 30
e2e_keys Space  # ends the pauses of start-up and the who-is-in wait
main_screen

e2e_keys F1
e2e_wait_for "Which work order?"
e2e_keys Home
e2e_wait_for "CLOCKING IN."
e2e_wait_for "EMPLOYEES CLOCKED IN" 10
e2e_keys Space
main_screen
e2e_pass "day one: Anna clocked in"

e2e_keys F1
e2e_wait_for "Which work order?"
e2e_type 642123
e2e_keys Enter
e2e_wait_for "642123" 10
main_screen

e2e_set_time "2027-01-05 10:30:00"
e2e_wait_row 1 '^ 10:30:[0-9]{2}  ' 5
e2e_keys F1
e2e_wait_for "Which work order?"
e2e_keys Enter  # the field offers 642123
e2e_wait_for "ANY COMMENTS" 10
e2e_type FINISHED
e2e_keys Enter
main_screen
idle_screen
e2e_keys F1
e2e_wait_for "Which work order?"
e2e_type 642124
e2e_keys Enter
e2e_wait_for "642124" 10
main_screen
expect_record 25 " 2.50"
e2e_pass "day one: 642123 closed after 2.5 hours, 642124 opened"

# Nobody at the keyboard at midnight.
e2e_set_time "2027-01-05 23:58:50"
e2e_wait_for "Almost midnight!" 20
e2e_wait_for "Do you wish to backup the files before leaving Zentrova (Y or N)? Y" 30
e2e_wait_exit 45
e2e_wait_for "[zentrova ended: 0]" 5
e2e_expect_screen 'Bye!  Type \ZENTROVA to restart.'
[ -z "$(ls -A "$E2E_DIR/drive-B")" ] || e2e_fail "a backup was made although nobody answered"
expect_record 21 "642124"
e2e_pass "day one: the program left by itself at 23:59 without a backup"

# What day one left behind, for the checks of day two.
order_time=$(dd if="$E2E_DATA/WORKORDE.rs" bs=1 skip=$((76 + 30)) count=5 status=none)
history_before=$(stat -c %s "$E2E_DATA/HISTORY")
printer_before=$(stat -c %s "$E2E_PRINTER")

# --- Day two, Wednesday 6 January 2027.
e2e_stop
e2e_set_time "2027-01-06 07:30:00"
e2e_start J
e2e_wait_for "Preparing to start." 40
e2e_keys Space  # stays in the buffer and ends the who-is-in wait as well
main_screen
kill -TERM "$(e2e_pid)"
e2e_wait_exit 10
e2e_wait_for "[zentrova ended: 143]" 5

# The history: yesterday's booked time under yesterday's date, the missed
# clock-out, and the work order closed overnight with its total marked short.
tail -c +$((history_before + 1)) "$E2E_DATA/HISTORY" >"$E2E_DIR/history.day2"
# The fields of each entry, padded to their widths.
daily=$(printf '%-10s\017%-9s%-10s%-11s%-10s%-23s' Anna "" " 1-05-2027" "" " 2.50" \
  "Daily Chargable Time")
missed=$(printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s' Anna "Notice!" " 1-06-2027" " 7:30" "" " 0.00" \
  "Was not clocked out!!")
closed=$(printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s' 642124 Anna " 1-05-2027" "$order_time" " 2" \
  " 0+" "Ran overnight, closed.")
expect_bytes "the history entries of day two" "$E2E_DIR/history.day2" \
  "$daily\r\n$missed\r\n$closed\r\n"
e2e_pass "day two: history"

expect_record 3 "01-06-2027"
expect_record 21 "642124"
expect_record 22 " 0.00+"
expect_record 23 ""
expect_record 25 "0.00"
dd if="$E2E_DATA/WORKORDE.rs" bs=76 skip=1 count=1 status=none >"$E2E_DIR/order.2"
expect_bytes "work order 642124" "$E2E_DIR/order.2" "$closed\r\n"
e2e_pass "day two: settings and work orders"

# The printer: the notice, the journal line of the overnight close, then
# the day's header with its underlined column titles.
tail -c +$((printer_before + 1)) "$E2E_PRINTER" >"$E2E_DIR/printer.day2"
notice=$(printf '%-10s  Notice! %s   %s  %s' Anna " 1-06-2027" " 7:30" "Was not clocked out!")
journal=$(printf '%-10s%-10s%-10s   %s  %-10s%s' 642124 Anna " 1-05-2027" "$order_time" " 0+" \
  "Ran overnight")
header=$(printf '%-35s     %s %s  %s' "Test Shop" " 1-06-2027" " 7:30" " 2 work orders.")
titles="W.ORDER   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS"
underline=$(printf '%075d' 0 | tr 0 _)
expect_bytes "the printer's bytes of day two" "$E2E_DIR/printer.day2" \
  "$notice\r\n$journal\r\n\r\n\r\n\r\n$header\r\n\r\n$titles\r$underline\r\n\r\n"
e2e_pass "day two: printer"
