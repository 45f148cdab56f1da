#!/usr/bin/env bash
# The zentrova-office program on a real folder: it refuses to start until an
# office password is set; then it answers on 127.0.0.1 (a free port) beside a
# running clock, and no file of the folder changes by it: every page and the
# CSV asked, the folder's names and bytes are what they were.
. "$(dirname "$0")/lib.sh" "$1"
command -v curl >/dev/null || e2e_fail "curl is not installed (scripts/setup.sh)"

e2e_install SECRET --site "Test Shop" --name 1=Anna --name "2=<i>Ed</i>"
OFFICE=$E2E_BUILD/zentrova-office
OFFICE_LOG=$E2E_DIR/office.log

out=$(cd "$E2E_DATA" && "$OFFICE" --listen 127.0.0.1:0 2>&1) && e2e_fail "it started without a password"
grep -qF "not set up" <<<"$out" || e2e_fail "no plain message without a password: $out"
grep -qF "ZVb.exe set --office-password" <<<"$out" || e2e_fail "the message does not say how: $out"
e2e_pass "refused without an office password"

printf 'a password\n' | (cd "$E2E_DATA" && "$E2E_BUILD/ZVb.exe" set --office-password) >/dev/null ||
  e2e_fail "ZVb.exe set --office-password"
[ "$(stat -c %a "$E2E_DATA/office.pw")" = 600 ] || e2e_fail "office.pw is not 0600"
grep -q "a password" "$E2E_DATA/zvstuff" "$E2E_DATA/office.pw" && e2e_fail "the password is stored as it is"
out=$(cd "$E2E_DATA" && "$OFFICE" --listen 127.0.0.1:0 --cert /nonexistent.pem --key /nonexistent.key 2>&1) &&
  e2e_fail "it started with a certificate that is not there"
grep -qF "could not be read" <<<"$out" || e2e_fail "no plain message for a missing certificate: $out"

# The day before, in the history archive a shortening left.
entry() { printf '%-10s%-10s%10s%5s%-6s%10s%-23s\r\n' "$@"; }
{
  entry Anna "" " 1-04-2027" " 7:00" "" " 0.00" "Clocking in. "
  entry 4711 Anna " 1-04-2027" " 7:05" " 13" " 8.00" "finished"
  entry Anna "" " 1-04-2027" "15:30" "" " 8.50" "Clocking out. (8.5)"
} >"$E2E_DATA/HISTORY.arc"

e2e_clock_on_main_screen 2027-01-05 /q
e2e_clock_in F1
e2e_wait_row 1 '^ +[0-9]+:[0-9]{2}:[0-9]{2}  ' 10

listing() { (cd "$E2E_DATA" && find . -printf '%p %s %m %T@\n' | sort && sha256sum -- * | sort); }
before=$(listing)
(cd "$E2E_DATA" && exec "$OFFICE" --listen 127.0.0.1:0 >"$OFFICE_LOG" 2>&1) &
OFFICE_PID=$!
trap 'kill -TERM "$OFFICE_PID" 2>/dev/null || true; e2e_cleanup' EXIT
e2e_wait_until 10 "zentrova-office did not tell its address" grep -q 'http://' "$OFFICE_LOG"
URL=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$OFFICE_LOG")
grep -q "127.0.0.1" <<<"$URL" || e2e_fail "it does not listen on 127.0.0.1 alone"

JAR=$E2E_DIR/cookies
status=$(curl -s -o /dev/null -w '%{http_code}' -c "$JAR" --data-urlencode 'password=a password' "$URL/login")
[ "$status" = 303 ] || e2e_fail "logging in answered $status"
for path in /now /hours /work-orders /history "/history?employee=Anna" /api/now \
            "/hours.csv?from=2027-01-01&to=2027-01-31"; do
  status=$(curl -s -o "$E2E_DIR/page" -w '%{http_code}' -b "$JAR" "$URL$path")
  [ "$status" = 200 ] || e2e_fail "$path answered $status"
done
now=$(curl -s -b "$JAR" "$URL/now")
grep -qF "Anna" <<<"$now" || e2e_fail "the Now page does not show Anna in"
status=$(curl -s -o /dev/null -w '%{http_code}' -b "$JAR" --path-as-is "$URL/../zvstuff")
[ "$status" = 404 ] || e2e_fail "a path out of the routes answered $status"
e2e_pass "pages answered beside the running clock"

# The CSV of a span is ZVb.exe export's for the same span, byte for byte.
curl -s -b "$JAR" -o "$E2E_DIR/office.csv" "$URL/hours.csv?from=2027-01-01&to=2027-01-31" ||
  e2e_fail "the CSV could not be had"
(cd "$E2E_DATA" && "$E2E_BUILD/ZVb.exe" export --from 2027-01-01 --to 2027-01-31) >"$E2E_DIR/export.csv" ||
  e2e_fail "ZVb.exe export"
grep -q "^clocked,Anna,2027-01-04,7:00,15:30,8.5," "$E2E_DIR/export.csv" ||
  e2e_fail "the export does not hold the archive's day: $(cat "$E2E_DIR/export.csv")"
cmp "$E2E_DIR/office.csv" "$E2E_DIR/export.csv" || e2e_fail "the office's CSV is not the export's"
e2e_pass "the CSV is the export's"

after=$(listing)
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; e2e_fail "the folder changed"; }
e2e_pass "no file of the folder changed"

kill -TERM "$OFFICE_PID"
e2e_wait_until 10 "zentrova-office did not end on SIGTERM" sh -c "! kill -0 $OFFICE_PID 2>/dev/null"
e2e_pass "ends on SIGTERM"
