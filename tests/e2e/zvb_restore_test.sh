#!/usr/bin/env bash
# U, started as the menu starts it, on a backup the time clock made at
# start-up (option B): since then Anna opened work order 777 and was renamed
# Annabel. The restore shows the copies beside the files, puts the current
# files into a folder of their own and puts the copies in place; the clock
# started afterwards knows Anna again and no work order 777. The history's
# archive travels with the set: a shortening since added to it, and the
# restore puts the backup's back.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Restore Shop" --name 1=Anna --name 2=Boris
# 76-byte history entries, as an earlier shortening archived them.
entry() { printf '%-74.74s\r\n' "$1"; }
{ entry "1         Anna       1-04-2027 7:00"; entry "1         Anna       1-04-2027 16:00"; } \
  >"$E2E_DATA/HISTORY.arc"
e2e_day_backed_up_with_order 2027-01-05
cmp -s "$E2E_DATA/HISTORY.arc" "$E2E_DIR/drive-B/HISTORY.arc" || e2e_fail "HISTORY.arc is not on the drive"
e2e_write_settings_record 20 'Annabel   '
entry "2         Boris      1-05-2027 7:30" >>"$E2E_DATA/HISTORY.arc"
for f in WORKORDE.rs zvstuff HISTORY HOURS HISTORY.arc; do cp "$E2E_DATA/$f" "$E2E_DIR/current-$f"; done

e2e_set_time "2027-01-05 12:00:00"
e2e_start_zvb_key u
e2e_wait_for "USE THE BACKUP DATA FILES"
# The backup kept the day's set too: the latest, at the top, is picked.
e2e_wait_for "Hit the letter of the set to use"
e2e_type A
e2e_wait_for "Hit Y to use the backup files instead of the current ones."
e2e_row 9 | grep -qE '^  Work orders +0 +0 +- +76 +1  1-05-2027$' ||
  e2e_fail "the work orders' row reads: $(e2e_row 9)"
e2e_row 12 | grep -qE '^  Settings +3000 +300  1-05-2027 +3000 +300  1-05-2027$' ||
  e2e_fail "the settings' row reads: $(e2e_row 12)"
e2e_row 13 | grep -qE '^  HISTORY.arc +152 +2  1-04-2027 +228 +3  1-05-2027$' ||
  e2e_fail "the archive's row reads: $(e2e_row 13)"
e2e_type Y
e2e_wait_for "The backup files are in use now."
e2e_keys Space
e2e_wait_zvb_exit 0
e2e_expect_set_in_place "$E2E_DIR/drive-B"
cmp -s "$E2E_DATA/HISTORY.arc" "$E2E_DIR/drive-B/HISTORY.arc" || e2e_fail "HISTORY.arc is not the copy"
aside=$(cd "$E2E_DATA" && ls -d before-restore-20270105-12* 2>/dev/null | head -1)
[ -n "$aside" ] || e2e_fail "no folder of the files put aside"
for f in WORKORDE.rs zvstuff HISTORY HOURS HISTORY.arc; do
  cmp -s "$E2E_DATA/$aside/$f" "$E2E_DIR/current-$f" || e2e_fail "$aside/$f is not the file as it was"
done
e2e_pass "U restored the copies and put the current files into $aside"

e2e_restart_on_main_screen /q
e2e_screen_lacks "777" || e2e_fail "the clock still lists 777"
e2e_keys F1
e2e_wait_row 1 '^ Anna        Which work order\? '
e2e_pass "the clock shows the restored name and work orders"
