#!/usr/bin/env bash
# ZVb.exe hours, started by name from the shell: Anna's clocked hours, short
# after a missed clock-out (" 4.00+"), become 12.5; the settings record, the
# history's new entry, the journal line and the export all say so.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Hours Shop" --name 1=Anna --name 2=Boris
record() { dd if="$E2E_DATA/zvstuff" bs=10 skip=$(($1 - 1)) count=1 status=none; }
# Anna's EmpHours (record 7 x 1 + 15) as a missed clock-out leaves it.
e2e_write_settings_record 22 ' 4.00+    '

e2e_start_zvb hours
e2e_wait_for "CORRECT CLOCKED HOURS"
e2e_expect_screen "F1    Anna        4.00+"
e2e_type 1
e2e_wait_for "Employee F1: Anna"
e2e_type 12.5
e2e_keys Enter
e2e_keys Enter
e2e_wait_for "Hit Y to store clocked hours 12.5 and day time"
e2e_type Y
e2e_wait_for "Stored for Anna: clocked hours 12.5."
e2e_keys Escape
e2e_wait_for "F1    Anna        12.5"
e2e_keys Escape
e2e_wait_zvb_exit 0
[ "$(record 22)" = " 12.5     " ] || e2e_fail "record 22 holds '$(record 22)'"
entry=$(tail -c 76 "$E2E_DATA/HISTORY" | head -c 74)
[ "$entry" = "$(printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s' Anna Corrected " 1-05-2027" " 8:00" "" " 12.5" "Hours were  4.00+")" ] ||
  e2e_fail "the history ends with '$entry'"
grep -qF "Anna        Corrected  1-05-2027   8:00   12.5     Hours were 4.00+" "$E2E_PRINTER" ||
  e2e_fail "no journal line: $(cat "$E2E_PRINTER" 2>/dev/null)"
e2e_pass "ZVb.exe hours stored the clocked hours with an entry and a journal line"

(cd "$E2E_DATA" && "$E2E_BUILD/ZVb.exe" export --from 2027-01-05 --to 2027-01-05) >"$E2E_DIR/week.csv" ||
  e2e_fail "the export failed"
grep -qF "hours corrected,Anna,2027-01-05,8:00,,12.5,,,,was 4.00+" "$E2E_DIR/week.csv" ||
  e2e_fail "the export: $(cat "$E2E_DIR/week.csv")"
e2e_pass "the export tells the correction"
