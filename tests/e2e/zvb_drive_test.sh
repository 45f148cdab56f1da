#!/usr/bin/env bash
# ZVb.exe started by hand as the maintenance menu starts it ("ZVb.exe" and
# the byte 15 with the key, here in lower case): D shows the backup drive,
# takes C and a "Y", and writes the first character of BackupOptions only
# (the DOS-shell permission stays). Esc leaves it as it is. The time clock's
# backup at start-up (option B) then goes to drive C.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Drive Shop" --name 1=Anna --drive B --shell yes
record9() { dd if="$E2E_DATA/zvstuff" bs=10 skip=8 count=1 status=none; }
[ "$(record9)" = "BX        " ] || e2e_fail "init did not write BackupOptions: '$(record9)'"

# --- Esc changes nothing.
before=$(e2e_snapshot)
e2e_start_zvb_key d
e2e_wait_for "SELECT DRIVE FOR BACKUP"
e2e_expect_screen "Backups are made on drive B."
e2e_keys Escape
e2e_wait_zvb_exit 0
[ "$(e2e_snapshot)" = "$before" ] || e2e_fail "Esc changed a file"
e2e_pass "Esc leaves the drive as it is"

# --- C and Y.
e2e_start_zvb_key d
e2e_wait_for "Hit A, B, C or D"
e2e_type c
e2e_wait_for "Hit Y to make drive C the backup drive."
e2e_type y
e2e_wait_for "Backups go to drive C from now on."
e2e_keys Space
e2e_wait_zvb_exit 0
[ "$(record9)" = "CX        " ] || e2e_fail "BackupOptions holds '$(record9)', not 'CX'"
e2e_pass "D changed the drive to C, the shell permission kept"

# --- The clock's backup at start-up goes to C.
e2e_set_time "2027-01-05 08:00:00"
e2e_stop
e2e_start b
e2e_wait_for "Backing up the data files onto floppy disc C" 40
e2e_wait_until 20 "no backup copies on drive C" test -s "$E2E_DIR/drive-C/zvstuff.bak"
for f in WORKORDE.bak zvstuff.bak HISTORY.bak hours.bak; do
  [ -f "$E2E_DIR/drive-C/$f" ] || e2e_fail "$f is not on drive C"
  [ ! -f "$E2E_DIR/drive-B/$f" ] || e2e_fail "$f went to drive B"
done
e2e_pass "the clock backs up to drive C"
