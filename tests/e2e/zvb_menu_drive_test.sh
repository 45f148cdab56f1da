#!/usr/bin/env bash
# From the clock's maintenance menu: D runs ZVb.exe, which takes C and a
# "Y"; back in the menu, the backup line shows drive C at once, and the
# menu's backup (B) goes to drive C.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Menu Shop" --name 1=Anna --shell yes
e2e_clock_on_main_screen 2027-01-05 /q
e2e_open_menu SECRET
e2e_row 12 | grep -qF "B  - Backup data files to floppy disc B" || e2e_fail "row 12: $(e2e_row 12)"
e2e_keys d
e2e_wait_for "SELECT DRIVE FOR BACKUP"
e2e_expect_screen "Backups are made on drive B."
e2e_type c
e2e_wait_for "Hit Y to make drive C the backup drive."
e2e_type Y
e2e_wait_for "Backups go to drive C from now on."
e2e_keys Space
e2e_wait_for "Hit any other key to leave Maintenance."
e2e_row 12 | grep -qF "B  - Backup data files to floppy disc C" || e2e_fail "row 12: $(e2e_row 12)"
[ "$(dd if="$E2E_DATA/zvstuff" bs=10 skip=8 count=1 status=none)" = "CX        " ] ||
  e2e_fail "BackupOptions is not CX"
e2e_pass "D from the menu: the menu line shows drive C at once"

e2e_keys b
e2e_wait_for "Backup drive is C."
e2e_keys Space
e2e_wait_until 20 "no backup on drive C" test -f "$E2E_DIR/drive-C/hours.bak"
e2e_wait_for "Hit any other key to leave Maintenance." 20
e2e_pass "the menu's backup goes to drive C"
