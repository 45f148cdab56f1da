# ZVb.exe in the end-to-end tests: started by hand in the pane of lib.sh
# (80 x 25, under libfaketime, in the data folder, with the same drive
# folders and printer as the time clock), with the control byte 15 and a
# menu key as the time clock's menu passes them, or with arguments. When it
# ends, the pane reports "[ZVb.exe ended: CODE]" and stays open for reading.
# Source it after lib.sh.

[ -x "$E2E_BUILD/ZVb.exe" ] || { echo "e2e: $E2E_BUILD/ZVb.exe is not built" >&2; exit 1; }

# e2e_start_zvb ARG...: ZVb.exe ARG... in the pane (any pane before is ended).
e2e_start_zvb() {
  e2e_stop
  [ -f "$E2E_CLOCK_FILE" ] || e2e_set_time "2027-01-05 08:00:00"
  [ -f "$E2E_DIR/tmux.conf" ] || cat >"$E2E_DIR/tmux.conf" <<'CONF'
set -g status off
set -sg escape-time 0
set -g default-terminal tmux-256color
set -g history-limit 0
CONF
  {
    echo '#!/usr/bin/env bash'
    printf 'env LD_PRELOAD="$E2E_FAKETIME_LIB" "$E2E_BUILD/ZVb.exe"'
    printf ' %q' "$@"
    echo
    echo 'echo "[ZVb.exe ended: $?]"'
    echo 'exec sleep 100000'
  } >"$E2E_DIR/zvb_run.sh"
  chmod +x "$E2E_DIR/zvb_run.sh"
  mkdir -p "$E2E_DIR"/drive-{A,B,C,D}
  tmux -L "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" new-session -d -s zv -x 80 -y 25 \
    -c "$E2E_DATA" \
    -e "E2E_FAKETIME_LIB=$E2E_FAKETIME_LIB" -e "E2E_BUILD=$E2E_BUILD" \
    -e "FAKETIME_TIMESTAMP_FILE=$E2E_CLOCK_FILE" -e "FAKETIME_NO_CACHE=1" \
    -e "TZ=UTC" -e "LANG=C.UTF-8" -e "LC_ALL=C.UTF-8" \
    -e "ZENTROVA_SOUND=off" -e "ZENTROVA_PRINTER=$E2E_PRINTER" \
    -e "ZENTROVA_DRIVE_A=$E2E_DIR/drive-A" -e "ZENTROVA_DRIVE_B=$E2E_DIR/drive-B" \
    -e "ZENTROVA_DRIVE_C=$E2E_DIR/drive-C" -e "ZENTROVA_DRIVE_D=$E2E_DIR/drive-D" \
    "exec '$E2E_DIR/zvb_run.sh'"
}

# e2e_start_zvb_key KEY: as the maintenance menu starts it, "ZVb.exe" with
# the one argument of the byte 15 and KEY.
e2e_start_zvb_key() { e2e_start_zvb "$(printf '\017')$1"; }

# Waits until ZVb.exe has ended with CODE, up to SECONDS (10).
e2e_wait_zvb_exit() {
  local code=$1 seconds=${2:-10}
  e2e_wait_until "$seconds" "ZVb.exe did not end with $code within $seconds s" \
    e2e_screen_has "[ZVb.exe ended: $code]"
}

# Every file below the data folder with its size and contents.
e2e_snapshot() {
  (cd "$E2E_DATA" && find . -type f ! -name zentrova.lock -print0 | sort -z |
    xargs -0 -r md5sum)
}

# F10 and PASSWORD on the clock's main screen: the maintenance menu.
e2e_open_menu() {
  e2e_keys F10
  e2e_wait_row 1 '^   Enter maintanance password: '
  e2e_type "$1"
  e2e_keys Enter
  e2e_wait_for "Hit any other key to leave Maintenance."
}

# Fails unless the data files are the backup set's copies in DIR.
e2e_expect_set_in_place() {
  local dir=$1 file copy
  for file in WORKORDE.rs:WORKORDE.bak zvstuff:zvstuff.bak HISTORY:HISTORY.bak HOURS:hours.bak; do
    copy=${file#*:}
    cmp -s "$E2E_DATA/${file%:*}" "$dir/$copy" || e2e_fail "${file%:*} is not the copy $dir/$copy"
  done
}

# A day of the clock at 08:00 on DATE (YYYY-MM-DD) whose start backs up
# onto drive B, with work order 777 opened for Anna: the day's set the
# restore tests go back to.
e2e_day_backed_up_with_order() {
  e2e_set_time "$1 08:00:00"
  e2e_start_backing_up
  e2e_keys Space
  e2e_wait_for "OPEN WORK ORDERS" 20
  e2e_open_work_order F1 Anna 777
  e2e_stop
}
