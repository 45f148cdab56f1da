#!/usr/bin/env bash
# A restore from an older day's set. The clock backs up at start-up (option
# B) on Monday and again on Tuesday; each backup also keeps the day's set in
# drive-B/zentrova-YYYY-MM-DD. On Tuesday Anna opens work order 777.
# "ZVb.exe restore" offers the sets newest first with their dates; picking
# Monday's puts Monday's four files in place, and the clock started
# afterwards lists no 777. Monday's set is made as an older version made
# it, without the archives, and Monday's history is empty: nothing proves
# the folder's history archive older than the set, so it goes with the
# files put aside, and the screen says so.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Older Shop" --name 1=Anna
entry() { printf '%-74.74s\r\n' "$1"; }
{ entry "1         Anna       12-28-2026 7:00"; entry "1         Anna       12-28-2026 16:00"; } \
  >"$E2E_DATA/HISTORY.arc"
e2e_set_time "2027-01-04 08:00:00"
e2e_start_backing_up
e2e_stop
monday="$E2E_DIR/drive-B/zentrova-2027-01-04"
for f in WORKORDE.bak zvstuff.bak HISTORY.bak hours.bak; do
  [ -f "$monday/$f" ] || e2e_fail "no $f in $monday"
done
cmp -s "$E2E_DATA/HISTORY.arc" "$monday/HISTORY.arc" || e2e_fail "no HISTORY.arc in $monday"
rm "$monday/HISTORY.arc" "$monday/WORKORDE.arc"
e2e_pass "Monday's backup kept its day's set"

e2e_day_backed_up_with_order 2027-01-05
[ -d "$E2E_DIR/drive-B/zentrova-2027-01-05" ] || e2e_fail "no set of 2027-01-05"
cmp -s "$monday/zvstuff.bak" "$E2E_DIR/drive-B/zvstuff.bak" &&
  e2e_fail "Tuesday's backup did not replace the set at the top"

e2e_set_time "2027-01-05 12:00:00"
e2e_start_zvb restore
e2e_wait_for "Hit the letter of the set to use"
# Tuesday's sets hold the history archive (two entries) and an empty
# work-order archive; Monday's was made without archives.
e2e_row_matches 8 '^  A  the latest, 2027-01-05 +[0-9]+ +[0-9]+ +[0-9]+ +3000 +152$' ||
  e2e_fail "row 8 reads: $(e2e_row 8)"
e2e_row_matches 9 '^  B  2027-01-05 +[0-9]+ +[0-9]+ +[0-9]+ +3000 +152$' || e2e_fail "row 9 reads: $(e2e_row 9)"
e2e_row_matches 10 '^  C  2027-01-04 +[0-9]+ +[0-9]+ +[0-9]+ +3000 +-$' || e2e_fail "row 10 reads: $(e2e_row 10)"
e2e_type c
e2e_wait_for "Backup copies of 2027-01-04 on drive B, in"
e2e_wait_for "Hit Y to use the backup files instead of the current ones."
e2e_screen_has "This backup has no archives: the current ones stay as far as it proves them." ||
  e2e_fail "no word of the archives before Y"
e2e_type Y
e2e_wait_for "The backup files are in use now."
e2e_screen_has "HISTORY.arc does not fit the backup: it is only in that folder now." ||
  e2e_fail "no word of what became of HISTORY.arc: $(e2e_screen)"
e2e_keys Space
e2e_wait_zvb_exit 0
e2e_expect_set_in_place "$monday"
[ -e "$E2E_DATA/RESTORE.zv" ] && e2e_fail "the restore's marker was left"
[ -f "$E2E_DATA/HISTORY.arc" ] && [ ! -s "$E2E_DATA/HISTORY.arc" ] || e2e_fail "HISTORY.arc is not empty"
aside=$(cd "$E2E_DATA" && ls -d before-restore-20270105-12* 2>/dev/null | head -1)
cmp -s "$E2E_DATA/$aside/HISTORY.arc" "$E2E_DIR/drive-B/HISTORY.arc" ||
  e2e_fail "the archive is not whole in the folder put aside"
e2e_pass "restore put Monday's set in place"

e2e_restart_on_main_screen /q
e2e_screen_lacks "777" || e2e_fail "the clock still lists 777"
e2e_pass "the clock started on Monday's files lists no 777"
