#!/usr/bin/env bash
# While ZVb.exe starts from the maintenance menu, the menu with "Please
# wait ..." stays on the terminal, in its colours, until the program draws;
# afterwards the menu comes back. A stand-in ZVb.exe (a script as long as
# the installation check wants) waits until the test has looked.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"

e2e_install SECRET --site "Wait Shop" --name 1=Anna

# The clock from a program folder of its own, beside the stand-in.
programs=$E2E_DIR/programs
mkdir -p "$programs"
cp "$E2E_BUILD/zentrova" "$programs/zentrova"
{
  echo '#!/bin/sh'
  echo ": >\"$E2E_DIR/zvb-started\""
  echo "i=0; while [ ! -e \"$E2E_DIR/zvb-go\" ] && [ \$i -lt 200 ]; do sleep 0.05; i=\$((i + 1)); done"
  echo 'exit 0'
  # The installation check wants 30000 bytes.
  printf '#%.0s' $(seq 1 30000)
  echo
} >"$programs/ZVb.exe"
chmod +x "$programs/ZVb.exe"
E2E_BUILD=$programs

e2e_clock_on_main_screen 2027-01-05 /q
e2e_open_menu SECRET
e2e_keys p
e2e_wait_until 10 "ZVb.exe was not started" test -e "$E2E_DIR/zvb-started"
e2e_row 24 | grep -qF "Please wait ..." || e2e_fail "row 24: $(e2e_row 24)"
e2e_expect_screen "Zentrova Maintenance"
# In the menu's colours: magenta behind the text (SGR 45).
grep -q $'\e\\[[0-9;]*45[;m]' <<<"$(e2e_screen_colours)" || e2e_fail "the menu lost its colours"
e2e_pass "\"Please wait ...\" stays on the screen while ZVb.exe starts"

: >"$E2E_DIR/zvb-go"
e2e_wait_gone "Please wait ..." 10
e2e_wait_for "Hit any other key to leave Maintenance." 10
e2e_pass "the menu comes back after ZVb.exe"
