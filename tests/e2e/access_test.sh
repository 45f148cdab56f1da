#!/usr/bin/env bash
# Only its own files, only its own people: the password never on the
# command line (init and set fed by a pipe or typed without echo), the modes
# of a new installation and of its backups, and a symbolic link, a FIFO or
# a sparse file where a data file, a backup copy or an export belongs is
# refused by every program instead of followed, replaced or copied.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/zvb_lib.sh"
umask 022  # the modes below are the programs' own, not a tight umask's

outside=$E2E_DIR/outside
mkdir -p "$outside"
printf 'not the clock\047s\n' >"$outside/victim"
victim_sum=$(md5sum <"$outside/victim")
victim_untouched() { [ "$(md5sum <"$outside/victim")" = "$victim_sum" ]; }
mode() { stat -c %a "$1"; }

# --- The password is never an argument
status=0
message=$(cd "$E2E_DATA" && "$E2E_BUILD/ZVb.exe" init --password SECRET --name 1=Anna 2>&1) || status=$?
[ "$status" = 2 ] || e2e_fail "init --password SECRET ended with $status"
grep -qF "never taken from the command line" <<<"$message" || e2e_fail "init said: $message"
[ ! -e "$E2E_DATA/zvstuff" ] || e2e_fail "init --password SECRET made a settings file"
e2e_install SECRET --site "Own Shop" --name 1=Anna
[ -s "$E2E_DATA/zvstuff" ] || e2e_fail "init fed by a pipe made no settings file"
e2e_pass "init takes the password by a pipe and refuses it as an argument"

# --- The modes of a new installation and of its backup
e2e_start b
e2e_wait_until 60 "no backup on drive B" test -e "$E2E_DIR/drive-B/hours.bak"
e2e_wait_for "EMPLOYEES CLOCKED IN" 60
e2e_stop
[ "$(mode "$E2E_DATA/zvstuff")" = 600 ] || e2e_fail "zvstuff is $(mode "$E2E_DATA/zvstuff")"
for f in HISTORY HOURS zentrova.lock; do
  [ "$(mode "$E2E_DATA/$f")" = 640 ] || e2e_fail "$f is $(mode "$E2E_DATA/$f")"
done
[ "$(mode "$E2E_DIR/drive-B/zvstuff.bak")" = 600 ] || e2e_fail "zvstuff.bak is $(mode "$E2E_DIR/drive-B/zvstuff.bak")"
for f in HISTORY.bak hours.bak; do
  [ "$(mode "$E2E_DIR/drive-B/$f")" = 640 ] || e2e_fail "$f is $(mode "$E2E_DIR/drive-B/$f")"
done
e2e_pass "a new installation's files are 0640, zvstuff 0600, and so are the backups"

# --- The owner's way back: set --password, typed twice without echo
e2e_start_zvb set --password
e2e_wait_for "New password:"
e2e_type "newpw1"
e2e_keys Enter
e2e_wait_for "The same again:"
e2e_type "newpw1"
e2e_keys Enter
e2e_wait_zvb_exit 0
e2e_screen_lacks "newpw1" || e2e_fail "the password was echoed"
before=$(md5sum <"$E2E_DATA/zvstuff")
for typed in 'new-pw!' '0123'; do
  status=0
  message=$(cd "$E2E_DATA" && printf '%s\n' "$typed" | "$E2E_BUILD/ZVb.exe" set --password 2>&1) || status=$?
  [ "$status" = 1 ] || e2e_fail "set --password with $typed ended with $status"
  grep -qF "0-9 and the letters A-Z" <<<"$message" || e2e_fail "set said: $message"
done
status=0
(cd "$E2E_DATA" && "$E2E_BUILD/ZVb.exe" set --password OTHER 2>/dev/null) || status=$?
[ "$status" = 2 ] || e2e_fail "set --password OTHER ended with $status"
[ "$(md5sum <"$E2E_DATA/zvstuff")" = "$before" ] || e2e_fail "a refused password changed zvstuff"
e2e_clock_on_main_screen 2027-01-05 /q
e2e_open_menu NEWPW1
e2e_pass "set --password typed without echo opens the menu; bad ones are refused, not cut down"
e2e_stop

# --- A symbolic link where a data file belongs stops every program
refused_by_all() {  # NAME WHAT
  local program status message
  for program in "zentrova /q" "ordscan" "ZVb.exe shipped" "ZVb.exe export --from 2027-01-01 --to 2027-01-31"; do
    status=0
    # shellcheck disable=SC2086
    message=$(cd "$E2E_DATA" && timeout 10 "$E2E_BUILD"/$program 2>&1 </dev/null) || status=$?
    [ "$status" = 1 ] || e2e_fail "$program with $1 as $2 ended with $status: $message"
    grep -qF "$1 is $2" <<<"$message" || e2e_fail "$program did not name $1: $message"
  done
}
for name in HISTORY WORKORDE.rs HISTORY.arc WORKORDE.arc; do
  [ -e "$E2E_DATA/$name" ] && mv "$E2E_DATA/$name" "$E2E_DIR/$name.real"
  ln -s "$outside/victim" "$E2E_DATA/$name"
  refused_by_all "$name" "a symbolic link"
  [ -L "$E2E_DATA/$name" ] || e2e_fail "$name is no link any more"
  victim_untouched || e2e_fail "the file behind $name changed"
  rm "$E2E_DATA/$name"
  [ -e "$E2E_DIR/$name.real" ] && mv "$E2E_DIR/$name.real" "$E2E_DATA/$name"
done
# The lock is the lock's own check (folder_lock_test): a link there stops
# every program that changes files, and is not followed.
ln -s "$outside/victim" "$E2E_DATA/zentrova.lock.new" && mv -T "$E2E_DATA/zentrova.lock.new" "$E2E_DATA/zentrova.lock"
for program in "zentrova /q" "ordscan" "ZVb.exe shipped"; do
  status=0
  # shellcheck disable=SC2086
  message=$(cd "$E2E_DATA" && timeout 10 "$E2E_BUILD"/$program 2>&1 </dev/null) || status=$?
  [ "$status" = 1 ] || e2e_fail "$program with a linked lock ended with $status: $message"
  grep -qF "zentrova.lock is a symbolic link" <<<"$message" || e2e_fail "$program said: $message"
done
victim_untouched || e2e_fail "the file behind the lock changed"
rm "$E2E_DATA/zentrova.lock"
e2e_pass "a linked HISTORY, WORKORDE.rs, archive or lock stops the clock, ORDSCAN and ZVb.exe"

# --- A linked copy on the backup drive is refused like a missing one
before=$(e2e_snapshot)
mv "$E2E_DIR/drive-B/HISTORY.bak" "$E2E_DIR/HISTORY.bak.real"
ln -s "$outside/victim" "$E2E_DIR/drive-B/HISTORY.bak"
e2e_start_zvb restore B
e2e_wait_for "the latest" 20
# The latest set's history is shown as none ("-"); the older dated set,
# a copy of its own, still has its history.
grep -qE "A  the latest, [0-9-]+ +[0-9]+ +- " <<<"$(e2e_screen)" ||
  e2e_fail "the linked HISTORY.bak was not taken for a missing one"
e2e_keys Escape
e2e_wait_until 70 "restore did not end" e2e_screen_has "[ZVb.exe ended:"
[ "$(e2e_snapshot)" = "$before" ] || e2e_fail "a refused restore changed the files"
victim_untouched || e2e_fail "the linked copy's file changed"
rm "$E2E_DIR/drive-B/HISTORY.bak"
mv "$E2E_DIR/HISTORY.bak.real" "$E2E_DIR/drive-B/HISTORY.bak"
e2e_pass "a linked HISTORY.bak on the drive is missing to restore"

# --- An export's --out: a link or a FIFO is refused and stays
ln -s "$outside/victim" "$E2E_DATA/link.csv"
mkfifo "$E2E_DATA/fifo.csv"
for out in link.csv fifo.csv; do
  status=0
  message=$(cd "$E2E_DATA" && timeout 10 "$E2E_BUILD/ZVb.exe" export --from 2027-01-01 --to 2027-01-31 \
    --out "$out" 2>&1) || status=$?
  [ "$status" = 1 ] || e2e_fail "export --out $out ended with $status: $message"
  grep -qF "$out is a" <<<"$message" || e2e_fail "export --out $out said: $message"
done
[ -L "$E2E_DATA/link.csv" ] && [ -p "$E2E_DATA/fifo.csv" ] || e2e_fail "an --out was replaced"
victim_untouched || e2e_fail "the file behind link.csv changed"
(cd "$E2E_DATA" && "$E2E_BUILD/ZVb.exe" export --from 2027-01-01 --to 2027-01-31 --out week.csv) ||
  e2e_fail "export to a new file failed"
[ -f "$E2E_DATA/week.csv" ] && [ ! -L "$E2E_DATA/week.csv" ] || e2e_fail "no export file"
rm "$E2E_DATA/link.csv" "$E2E_DATA/fifo.csv" "$E2E_DATA/week.csv"
e2e_pass "export --out refuses a link and a FIFO, writes a new file"

# --- A 2 GB sparse history is named, not copied
length=$(stat -c %s "$E2E_DATA/HISTORY")
truncate -s $((76 * 28256363)) "$E2E_DATA/HISTORY"
refused_by_all HISTORY "a sparse or damaged file"
[ ! -e "$E2E_DATA/HISTORY.bak" ] || e2e_fail "a HISTORY.bak was made"
[ "$(du -sk "$E2E_DATA" | cut -f1)" -lt 10000 ] || e2e_fail "the folder grew: $(du -sh "$E2E_DATA")"
truncate -s "$length" "$E2E_DATA/HISTORY"
e2e_pass "a 2 GB sparse HISTORY stops every program and is not copied"
