#!/usr/bin/env bash
# zentrova-office in a real browser (Debian's chromium, headless, driven by
# puppeteer-core from tests/browser/): the clock runs in tmux on a folder
# with five weeks of history (three pages); the office view runs on 127.0.0.1 and a free
# port on the same folder and the same moved clock. The browser logs in,
# sees Anna in and her work order open, sees Bo's punch at the clock appear without a reload, pages
# the history and downloads the CSV (tests/browser/office_browser.mjs).
. "$(dirname "$0")/lib.sh" "$1"

SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
CHROMIUM=${CHROMIUM:-$(command -v chromium || true)}
if [ -z "$CHROMIUM" ] || ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "SKIPPED: office_browser: no chromium, node or npm here (scripts/setup.sh installs them)"
  exit 0
fi
[ -x "$E2E_BUILD/zentrova-office" ] || e2e_fail "zentrova-office is not built"

# puppeteer-core as the lock file says, once per build folder.
NODE_DIR=$E2E_BUILD/browser-test
if ! cmp -s "$SOURCE/tests/browser/package-lock.json" "$NODE_DIR/package-lock.json" ||
   [ ! -d "$NODE_DIR/node_modules/puppeteer-core" ]; then
  rm -rf "$NODE_DIR" && mkdir -p "$NODE_DIR"
  cp "$SOURCE/tests/browser/package.json" "$SOURCE/tests/browser/package-lock.json" "$NODE_DIR/"
  (cd "$NODE_DIR" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error) ||
    e2e_fail "npm ci of tests/browser"
fi
cp "$SOURCE/tests/browser/office_browser.mjs" "$NODE_DIR/"

e2e_install SECRET --site "Test Shop" --name 1=Anna --name '2=<b>Bo</b>' --name 3=Carla \
  --history-limit 10000
# Five weeks and a Monday of three employees' days before Tuesday 5 January
# 2027: 234 entries, three pages of the history.
clocking() {  # NAME DATE TIME HOURS TEXT
  printf '%-10s%-10s%10s%5s%-6s%10s%-23s\r\n' "$1" "" "$2" "$3" "" "$4" "$5"
}
daily() {  # NAME DATE DAY_TIME
  printf '%-10s\x0f%-9s%10s%-11s%10s%-23s\r\n' "$1" "" "$2" "" "$3" "Daily Chargable Time"
}
{
  for offset in $(seq 0 35); do
    day=$(date -u -d "2026-11-30 + $offset days" +%u)
    [ "$day" -le 5 ] || continue
    date=$(date -u -d "2026-11-30 + $offset days" +%m-%d-%Y | sed 's/^0/ /')
    clocking Anna "$date" " 7:00" " 0.00" "Clocking in. "
    clocking '<b>Bo</b>' "$date" " 7:30" " 0.00" "Clocking in. "
    clocking Carla "$date" " 9:00" " 0.00" "Clocking in. "
    clocking Carla "$date" "13:00" " 4.00" "Clocking out. (4)"
    clocking Anna "$date" "15:30" " 8.50" "Clocking out. (8.5)"
    clocking '<b>Bo</b>' "$date" "16:00" " 8.50" "Clocking out. (8.5)"
    for who in Anna '<b>Bo</b>' Carla; do daily "$who" "${date/ /0}" " 3.25"; done
  done
} >"$E2E_DATA/HISTORY"
[ "$(($(stat -c %s "$E2E_DATA/HISTORY") / 76))" = 234 ] || e2e_fail "the history was not made as meant"
e2e_write_settings_record 16 "$(printf '%-10s' "$(stat -c %s "$E2E_DATA/HISTORY")")"
printf 'office password 1\n' | (cd "$E2E_DATA" && "$E2E_BUILD/ZVb.exe" set --office-password) >/dev/null ||
  e2e_fail "ZVb.exe set --office-password"

e2e_clock_on_main_screen 2027-01-05 /q
e2e_clock_in F1
e2e_keys F1
e2e_wait_for "Which work order?"
e2e_type 642123
e2e_keys Enter
e2e_wait_for "642123" 10
e2e_wait_row 1 '^ +[0-9]+:[0-9]{2}:[0-9]{2}  ' 10
e2e_pass "Anna clocked in and opened 642123 at the clock"

# The office view under the same moved clock (the monotonic clock left
# alone, so that its waits are real ones).
OFFICE_LOG=$E2E_DIR/office.log
(cd "$E2E_DATA" && exec env LD_PRELOAD="$E2E_FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$E2E_CLOCK_FILE" \
   FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC \
   "$E2E_BUILD/zentrova-office" --listen 127.0.0.1:0 >"$OFFICE_LOG" 2>&1) &
OFFICE_PID=$!
trap 'kill -TERM "$OFFICE_PID" 2>/dev/null || true; e2e_cleanup' EXIT
e2e_wait_until 10 "zentrova-office did not tell its address" grep -q 'http://' "$OFFICE_LOG"
OFFICE_URL=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$OFFICE_LOG")

# Bo clocks in at the clock (Home once the clock asks for his work order);
# done once the history holds the entry.
cat >"$E2E_DIR/punch.sh" <<PUNCH
#!/bin/sh
before=\$(stat -c %s "$E2E_DATA/HISTORY")
tmux -L "$E2E_SOCKET" send-keys -t zv F2
asked=
for i in \$(seq 100); do
  screen=\$(tmux -L "$E2E_SOCKET" capture-pane -p -t zv)
  case "\$screen" in *"Which work order?"*) asked=1; break ;; esac
  sleep 0.05
done
[ -n "\$asked" ] || { echo "the clock did not ask Bo for a work order" >&2; exit 1; }
tmux -L "$E2E_SOCKET" send-keys -t zv Home
for i in \$(seq 100); do
  [ "\$(stat -c %s "$E2E_DATA/HISTORY")" -gt "\$before" ] && exit 0
  sleep 0.05
done
echo "the clock wrote no entry for the punch" >&2
exit 1
PUNCH
chmod +x "$E2E_DIR/punch.sh"
mkdir -p "$E2E_DIR/downloads"

OFFICE_URL=$OFFICE_URL OFFICE_PASSWORD='office password 1' CHROMIUM=$CHROMIUM \
  DOWNLOADS=$E2E_DIR/downloads PUNCH=$E2E_DIR/punch.sh SCREENSHOTS=${OFFICE_SCREENSHOTS:-} \
  HOME=$E2E_DIR timeout 120 node "$NODE_DIR/office_browser.mjs" || e2e_fail "the browser test"
e2e_screen_has "<b>Bo</b>" || e2e_fail "the clock does not show Bo in"
e2e_pass "office view in chromium"
