# Helpers for the end-to-end tests: a fresh installation in a temporary
# folder, the built zentrova (or ordscan) running in its own tmux server under
# libfaketime, keys sent and the screen read back. Source it with the build
# directory as the first argument of the test:
#
#   . "$(dirname "$0")/lib.sh" "$1"
#
# Everything the test starts (the tmux server, the program) is ended on exit,
# by its socket and its pid, and the temporary folder removed.
#
# Screens are read into a variable before grep looks at them: with pipefail,
# a grep -q that leaves early could fail the pipe.

set -euo pipefail
export LC_ALL=C.UTF-8  # the screen is read as UTF-8 text

E2E_BUILD=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zentrova-e2e.XXXXXX")
E2E_DATA=$E2E_DIR/data
E2E_SOCKET=zentrova-e2e-$$
E2E_CLOCK_FILE=$E2E_DIR/faketime
E2E_PID_FILE=$E2E_DIR/zentrova.pid
E2E_SOUND_LOG=$E2E_DIR/sound.log
E2E_PRINTER=$E2E_DIR/printer.txt
E2E_FAKETIME_LIB=${E2E_FAKETIME_LIB:-/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1}
E2E_PROGRAM=zentrova  # what e2e_start runs; e2e_start_ordscan sets ordscan
mkdir -p "$E2E_DATA"

for tool in tmux; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed" >&2; exit 1; }
done
[ -f "$E2E_FAKETIME_LIB" ] || { echo "e2e: $E2E_FAKETIME_LIB is missing" >&2; exit 1; }
[ -x "$E2E_BUILD/zentrova" ] || { echo "e2e: $E2E_BUILD/zentrova is not built" >&2; exit 1; }

e2e_cleanup() {
  local status=$?
  if e2e_running; then
    kill -TERM "$(e2e_pid)" 2>/dev/null || true
  fi
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  rm -rf "$E2E_DIR"
  exit "$status"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  if tmux -L "$E2E_SOCKET" has-session 2>/dev/null; then
    echo "--- screen ---" >&2
    tmux -L "$E2E_SOCKET" capture-pane -p -t zv >&2 || true
    echo "--------------" >&2
  fi
  exit 1
}

e2e_pass() { echo "ok: $*"; }

# --- The installation

# A new installation: e2e_install PASSWORD [init options]. The password
# goes in by a pipe, as a script gives it (never on the command line).
e2e_install() {
  local password=$1
  shift
  (cd "$E2E_DATA" && printf '%s\n' "$password" | "$E2E_BUILD/ZVb.exe" init "$@") >/dev/null ||
    e2e_fail "ZVb.exe init $*"
}

# Writes raw bytes (a printf format) into record N of the settings file.
e2e_write_settings_record() {
  local record=$1 format=$2
  # shellcheck disable=SC2059
  printf "$format" | dd of="$E2E_DATA/zvstuff" bs=1 seek=$(((record - 1) * 10)) \
    conv=notrunc status=none
}

# --- The clock

# Sets the faked clock ("2027-01-05 08:00:00"); a running zentrova sees it
# at its next reading. The file is replaced whole, never half written.
e2e_set_time() {
  printf '@%s\n' "$1" >"$E2E_CLOCK_FILE.new"
  mv -f "$E2E_CLOCK_FILE.new" "$E2E_CLOCK_FILE"
}

# --- Running zentrova

# Starts zentrova with the given arguments in an 80 x 25 tmux pane. When it
# ends, the pane reports "[zentrova ended: CODE]" and the terminal's modes,
# and stays open for reading.
e2e_start() {
  e2e_start_program "$@"
}

# The same for ordscan ("[ordscan ended: CODE]"); the helpers below then
# watch ordscan until the next e2e_start.
e2e_start_ordscan() {
  E2E_PROGRAM=ordscan
  e2e_start_program "$@"
  E2E_PROGRAM=zentrova
}

# The same for the kiosk loop ("[zentrova-kiosk ended: CODE]"), which runs
# zentrova from its own folder; the helpers watch the loop.
e2e_start_kiosk() {
  E2E_PROGRAM=zentrova-kiosk
  e2e_start_program "$@"
  E2E_PROGRAM=zentrova
}

# More variables for the pane, NAME=VALUE each (ZENTROVA_OPTIONS=/q;
# E2E_TERM=linux runs the program with that TERM).
E2E_PANE_ENV=()

E2E_WATCHED=zentrova  # the program e2e_pid and e2e_running look at

e2e_start_program() {
  E2E_WATCHED=$E2E_PROGRAM
  [ -f "$E2E_CLOCK_FILE" ] || e2e_set_time "2027-01-05 08:00:00"
  cat >"$E2E_DIR/tmux.conf" <<'CONF'
set -g status off
set -sg escape-time 0
set -g default-terminal tmux-256color
set -g history-limit 0
CONF
  cat >"$E2E_DIR/run.sh" <<'RUN'
#!/bin/sh
# Runs in the pane: the program under libfaketime, then what it left behind.
# E2E_TERM stands for another terminal type than the pane's own.
if [ -n "${E2E_TERM:-}" ]; then TERM=$E2E_TERM; export TERM; fi
sh -c 'echo $$ >"$E2E_PID_FILE"; exec env LD_PRELOAD="$E2E_FAKETIME_LIB" "$E2E_BUILD/$E2E_PROGRAM" "$@"' "$E2E_PROGRAM" "$@"
echo "[$E2E_PROGRAM ended: $?]"
echo "[modes: $(stty -a | tr ' ;' '\n\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\n' ' ')]"
exec sleep 100000
RUN
  chmod +x "$E2E_DIR/run.sh"
  local args
  args=$(printf ' %q' "$@")
  mkdir -p "$E2E_DIR"/drive-{A,B,C,D}
  rm -f "$E2E_PID_FILE"
  # A sanitizer build's options (make sanitize) and the test's own reach the pane.
  local extra_env=() var
  for var in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    if [ -n "${!var:-}" ]; then extra_env+=(-e "$var=${!var}"); fi
  done
  for var in "${E2E_PANE_ENV[@]}"; do extra_env+=(-e "$var"); done
  tmux -L "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" new-session -d -s zv -x 80 -y 25 \
    -c "$E2E_DATA" \
    -e "E2E_PID_FILE=$E2E_PID_FILE" -e "E2E_FAKETIME_LIB=$E2E_FAKETIME_LIB" \
    -e "E2E_BUILD=$E2E_BUILD" -e "E2E_PROGRAM=$E2E_PROGRAM" \
    -e "FAKETIME_TIMESTAMP_FILE=$E2E_CLOCK_FILE" -e "FAKETIME_NO_CACHE=1" \
    -e "TZ=UTC" -e "LANG=C.UTF-8" -e "LC_ALL=C.UTF-8" \
    -e "ZENTROVA_SOUND=${E2E_SOUND:-off}" -e "ZENTROVA_SOUND_LOG=$E2E_SOUND_LOG" \
    -e "ZENTROVA_PRINTER=$E2E_PRINTER" \
    -e "ZENTROVA_DRIVE_A=$E2E_DIR/drive-A" -e "ZENTROVA_DRIVE_B=$E2E_DIR/drive-B" \
    -e "ZENTROVA_DRIVE_C=$E2E_DIR/drive-C" -e "ZENTROVA_DRIVE_D=$E2E_DIR/drive-D" \
    -e "XDG_DATA_HOME=$E2E_DIR/xdg" "${extra_env[@]}" \
    "exec '$E2E_DIR/run.sh'$args"
  e2e_wait_until 5 "$E2E_PROGRAM did not start" test -s "$E2E_PID_FILE"
}

# The clock started with ARGS at 08:00 of DATE (YYYY-MM-DD), on its main
# screen.
e2e_clock_on_main_screen() {
  local date=$1
  shift
  e2e_set_time "$date 08:00:00"
  e2e_restart_on_main_screen "$@"
}

# The clock started again with ARGS at the faked time as it stands, on its
# main screen.
e2e_restart_on_main_screen() {
  e2e_stop
  e2e_start "$@"
  e2e_wait_for "EMPLOYEES CLOCKED IN" 30
  e2e_keys Space
  e2e_wait_for "OPEN WORK ORDERS" 20
}

# The employee of KEY (F1 ...) clocks in with Home at the work-order prompt;
# back on the main screen after the who-is-in display.
e2e_clock_in() {
  e2e_keys "$1"
  e2e_wait_for "Which work order?"
  e2e_keys Home
  e2e_wait_for "CLOCKING IN."
  e2e_wait_for "EMPLOYEES CLOCKED IN" 10
  e2e_keys Space
  e2e_wait_for "OPEN WORK ORDERS" 10
}

# On the main screen, the employee NAME of KEY (F1 ...) opens work order
# NUMBER, shown OPENED on row 3.
e2e_open_work_order() {
  local key=$1 name=$2 number=$3
  e2e_keys "$key"
  e2e_wait_row 1 "^ $(printf '%-10s' "$name")  Which work order\\? "
  e2e_type "$number"
  e2e_keys Enter
  e2e_wait_row 3 "^ $number .*OPENED" 10
}

# The clock started with option B at the faked time: its start-up backs up
# onto drive B, then it shows who is in.
e2e_start_backing_up() {
  e2e_start b
  e2e_wait_for "Backing up the data files onto floppy disc B" 40
  e2e_wait_for "EMPLOYEES CLOCKED IN" 60
}

# In the maintenance menu, N gives the employee of slot SLOT (1-7) the name
# NAME.
e2e_menu_rename() {
  local slot=$1 name=$2
  e2e_keys n
  e2e_wait_for "Change which employee name?"
  e2e_keys "$slot"
  e2e_wait_for "What is the new name?"
  e2e_type "$name"
  e2e_keys Enter
  e2e_wait_for "Employee F$slot: $name"
}

# Ends the pane (and the program, with SIGTERM, if it still runs), so that the
# test can start another one.
e2e_stop() {
  if e2e_running; then
    kill -TERM "$(e2e_pid)"
    e2e_wait_exit 10
  fi
  tmux -L "$E2E_SOCKET" kill-session -t zv 2>/dev/null || true
  rm -f "$E2E_PID_FILE"
}

# The pid of the running program.
e2e_pid() { cat "$E2E_PID_FILE"; }

# True while the program this test started runs (the pid is checked to be
# that program, so that a pid used again is never taken for it).
e2e_running() {
  [ -s "$E2E_PID_FILE" ] || return 1
  [ "$(cat "/proc/$(e2e_pid)/comm" 2>/dev/null)" = "$E2E_WATCHED" ]
}

# tmux key names: F1 ... F10, Home, PageUp, C-PageUp, DC, Up, BSpace, M-x, Enter.
e2e_keys() { tmux -L "$E2E_SOCKET" send-keys -t zv "$@"; }

# Literal text, each character a key.
e2e_type() { tmux -L "$E2E_SOCKET" send-keys -t zv -l -- "$1"; }

# True when the program has read every key sent to it: nothing waits in its
# terminal's input queue (FIONREAD on the pane's tty, which perl-base, on
# every Debian machine, asks without taking anything).
e2e_keys_taken() {
  local tty
  tty=$(e2e_pane '#{pane_tty}')
  [ "$(perl -MFcntl -e '
    sysopen(my $tty, $ARGV[0], O_RDONLY | O_NOCTTY | O_NONBLOCK) or exit 1;
    my $waiting = pack("L", 0);
    ioctl($tty, 0x541B, $waiting) or exit 1;  # FIONREAD
    print unpack("L", $waiting);' "$tty")" = 0 ]
}

# Waits until the program has read every key sent, up to SECONDS (10): for a
# key whose screen looks as the one before it.
e2e_wait_keys_taken() {
  local seconds=${1:-10}
  e2e_wait_until "$seconds" "keys still wait for $E2E_WATCHED after $seconds s" e2e_keys_taken
}

# --- Reading the screen

# The pane's text, 25 rows.
e2e_screen() { tmux -L "$E2E_SOCKET" capture-pane -p -t zv; }

# The same with the colours as SGR sequences.
e2e_screen_colours() { tmux -L "$E2E_SOCKET" capture-pane -p -e -t zv; }

# Row N (1-25) of the text.
e2e_row() { local screen; screen=$(e2e_screen); sed -n "${1}p" <<<"$screen"; }

# A tmux format of the pane (#{cursor_flag}, #{alternate_on}, ...).
e2e_pane() { tmux -L "$E2E_SOCKET" display-message -p -t zv "$1"; }

# Runs CMD... every 0.2 s until it succeeds; fails the test with MESSAGE
# when it has not within SECONDS (it is tried once more at the end, so a
# slow machine only makes the test slower).
e2e_wait_until() {
  local seconds=$1 message=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -le $deadline ] || e2e_fail "$message"
    sleep 0.2
  done
}

# Every file of the data folder (the lock included) with its size, its time
# and its contents: a program that is to change nothing leaves it as it was.
e2e_files_stamped() {
  local f
  for f in "$E2E_DATA"/*; do
    printf '%s %s %s\n' "$(stat -c '%n %s %Y' "$f")" "$(md5sum <"$f")"
  done
}

e2e_screen_has() { grep -qF -- "$1" <<<"$(e2e_screen)"; }
e2e_screen_lacks() { ! e2e_screen_has "$1"; }
e2e_row_matches() { grep -qE -- "$2" <<<"$(e2e_row "$1")"; }
e2e_ended() { ! e2e_running; }

# Waits until the screen shows TEXT (fixed string), up to SECONDS (10).
e2e_wait_for() {
  local text=$1 seconds=${2:-10}
  e2e_wait_until "$seconds" "no \"$text\" on the screen within $seconds s" e2e_screen_has "$text"
}

# Waits until the screen no longer shows TEXT, up to SECONDS (10).
e2e_wait_gone() {
  local text=$1 seconds=${2:-10}
  e2e_wait_until "$seconds" "\"$text\" is still on the screen after $seconds s" e2e_screen_lacks "$text"
}

# Waits until row N matches the extended regular expression RE, up to
# SECONDS (10).
e2e_wait_row() {
  local row=$1 re=$2 seconds=${3:-10}
  e2e_wait_until "$seconds" "row $row does not match /$re/ within $seconds s" e2e_row_matches "$row" "$re"
}

# Waits until the program has ended, up to SECONDS (10).
e2e_wait_exit() {
  local seconds=${1:-10}
  e2e_wait_until "$seconds" "$E2E_WATCHED still runs after $seconds s" e2e_ended
}

# Fails unless the screen shows TEXT now.
e2e_expect_screen() {
  grep -qF -- "$1" <<<"$(e2e_screen)" || e2e_fail "the screen does not show \"$1\""
}
