#!/usr/bin/env bash
# Makes the README's pictures from real runs of the built programs: a demo
# installation in a temporary folder, zentrova and ordscan in an 80 x 25 tmux
# pane under libfaketime (the end-to-end tests' helpers), keys to each screen,
# the screen captured with its colours and drawn by render_capture.py.
# Usage: pictures.sh [BUILD_DIR [OUT_DIR]]   (default build, docs/pictures)
#
# The clock runs while a screen is reached and is stopped at a set time
# before it is captured, so that a run after no change of the screens gives
# the same pictures byte for byte.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$(mkdir -p "${2:-$root/docs/pictures}" && cd "${2:-$root/docs/pictures}" && pwd)
. "$root/tests/e2e/lib.sh" "$build"

python=/usr/bin/python3
"$python" -c 'import PIL' 2>/dev/null && [ -f /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] ||
  e2e_fail "python3-pil or fonts-dejavu-core is missing: run scripts/setup.sh pictures"

# --- The demo installation: seven names, Anna and Carla clocked in, and work
# orders in each status colour.
e2e_install DEMO --site "Demo Workshop" --name 1=Anna --name 2=Boris \
  --name 3=Carla --name 4=Dieter --name 5=Emma --name 8=Hannes --name 10=Jürgen
e2e_write_settings_record 21 '642123    '  # Anna's EmpLastOrder
e2e_write_settings_record 23 '07:02:10  '  # Anna's EmpInTime, EmpInDate
e2e_write_settings_record 24 '01-05-2027'
e2e_write_settings_record 37 '07:15:40  '  # Carla's
e2e_write_settings_record 38 '01-05-2027'
# A work-order record: number, holder, date, time, colour, total, comment.
record() { printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s\r\n' "$@"; }
si=$'\017'
{
  record 2047 Boris " 1-04-2027" "16:20" " 13" " 3.50" "FINISHED"
  record 640017 Carla " 1-05-2027" " 7:16" " 7" " 0.00" "$si$si$si OPENED $si$si$si"
  record 642123 Anna " 1-05-2027" " 7:03" " 7" " 1.25" "$si$si$si REOPENED $si$si$si"
  record 650300 Dieter " 1-04-2027" "11:45" " 14" " 6.75" "PARTS ON ORDER"
  record 651000 Emma " 1-03-2027" "15:05" " 12" " 0.50" "ESTIMATE SENT"
  record 655500 Hannes "12-28-2026" "10:40" " 4" " 12.00" "SHIPPED"
  record 660001 Boris " 1-04-2027" " 9:30" " 2" " 2.25" "WAITING FOR DRAWING"
} >"$E2E_DATA/WORKORDE.rs"

# Stops the faked clock at "2027-01-05 TIME"; e2e_set_time lets it run again.
stop_clock() {
  printf '%s\n' "2027-01-05 $1" >"$E2E_CLOCK_FILE.new"
  mv -f "$E2E_CLOCK_FILE.new" "$E2E_CLOCK_FILE"
}

# The pane with its colours once it has stopped changing, with the trailing
# blanks (-N), which carry the background.
settled_capture() {
  local previous="" current deadline=$((SECONDS + 10))
  while :; do
    current=$(tmux -L "$E2E_SOCKET" capture-pane -p -e -N -t zv)
    [ "$current" = "$previous" ] && break
    [ $SECONDS -le $deadline ] || e2e_fail "the screen did not settle"
    previous=$current
    sleep 0.5
  done
  printf '%s\n' "$current"
}

# Captures the pane and draws it into OUT/NAME.png.
picture() {
  settled_capture >"$E2E_DIR/$1.txt"
  "$python" "$root/scripts/render_capture.py" "$E2E_DIR/$1.txt" "$E2E_DIR/$1.png" ||
    e2e_fail "$1 could not be drawn"
  mv -f "$E2E_DIR/$1.png" "$out/$1.png"
  echo "made $out/$1.png"
}

# --- Who is in, after start-up.
e2e_set_time "2027-01-05 10:29:40"
e2e_start /q
e2e_wait_for "EMPLOYEES CLOCKED IN" 30
stop_clock 10:29:45  # the display would give way to the main screen
e2e_wait_for "Jürgen"
picture who-is-in

# --- The main screen, every work order in its colour (Tab).
e2e_set_time "2027-01-05 10:30:00"
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20
e2e_keys Tab
e2e_wait_row 6 '^ 660001 '
stop_clock 10:30:30
e2e_wait_row 1 '^ 10:30:30 '
picture main-screen

# --- The maintenance menu, then back to the main screen.
stop_clock 10:31:00
e2e_keys F10
e2e_wait_row 1 '^   Enter maintanance password: '
e2e_type DEMO
e2e_keys Enter
e2e_wait_for "Hit any other key to leave Maintenance."
picture maintenance-menu
e2e_set_time "2027-01-05 10:32:00"
e2e_keys Escape
e2e_wait_row 1 '^ 10:3[2-9]:'

# --- The work-order dialogue: Anna closes 642123 and types a comment.
stop_clock 10:45:00
e2e_keys F1
e2e_wait_for "Which work order? 642123"
e2e_keys Enter
e2e_wait_for "ANY COMMENTS ?"
e2e_type "PARTS ON ORD"
e2e_wait_row 3 'PARTS ON ORD '
picture work-order
e2e_stop

# --- ORDSCAN's question on the first work order.
stop_clock 17:00:00
e2e_start_ordscan
e2e_wait_for "What is your password?"
e2e_type DEMO
e2e_keys Enter
e2e_wait_row 12 '^2047 '
picture ordscan
e2e_stop
