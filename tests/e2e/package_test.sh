#!/usr/bin/env bash
# The Debian package as a shop gets it: CPack makes the .deb from the build,
# it declares the libraries the programs need, it is unpacked into a fresh
# root (dpkg -x), and the installed programs pass the end-to-end smoke tests
# from there: the time clock, ordscan, and the kiosk loop running the clock,
# which it starts again after a kill and ends in order on SIGTERM. The
# systemd unit is checked by systemd-analyze verify, the manual pages by
# groff, and the README's links are followed.
set -euo pipefail
export LC_ALL=C.UTF-8

build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zentrova-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
pass() { echo "ok: $*"; }

# --- The package.
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/pkg/zentrova_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "no .deb made"
pass "cpack made $(basename "$deb")"

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/zentrova usr/bin/ordscan usr/bin/ZVb.exe usr/bin/zentrova-kiosk \
  usr/share/man/man1/zentrova.1.gz usr/share/man/man1/ordscan.1.gz usr/share/man/man1/ZVb.exe.1.gz \
  usr/share/man/man1/zentrova-kiosk.1.gz usr/lib/systemd/system/zentrova@.service \
  etc/default/zentrova usr/share/doc/zentrova/README.md usr/share/doc/zentrova/docs/kiosk.md \
  usr/share/doc/zentrova/docs/printer.md usr/share/zentrova/zentrova-console.kmap \
  usr/bin/zentrova-office usr/share/man/man1/zentrova-office.1.gz \
  usr/share/man/man1/zentrova-weekly-export.1.gz usr/share/doc/zentrova/copyright \
  usr/share/doc/zentrova/changelog.gz \
  usr/lib/systemd/system/zentrova-office.service etc/default/zentrova-office \
  usr/share/doc/zentrova/docs/office.md; do
  [ -e "$root/$file" ] || fail "the package has no /$file"
done
# The clock looks for ZVb.exe beside itself, and checks its size.
[ "$(stat -c %s "$root/usr/bin/ZVb.exe")" -ge 30000 ] || fail "ZVb.exe is smaller than 30000 bytes"
for conffile in /etc/default/zentrova /etc/default/zentrova-office; do
  dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx "$conffile" ||
    fail "$conffile is not a conffile"
done
pass "files in their places"

# Every library a program needs is in Depends, by its package.
depends=$(dpkg-deb -f "$deb" Depends)
depended=$(sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<<"$depends")  # the names, one a line
arch=$(dpkg --print-architecture)
for program in zentrova ordscan ZVb.exe zentrova-office; do
  for lib in $(objdump -p "$root/usr/bin/$program" | awk '$1 == "NEEDED" {print $2}'); do
    owner=$(dpkg -S "*/$lib" 2>/dev/null | grep -F ":$arch: " | grep -v -e '-dev:' | head -1 || true)
    package=${owner%%:*}
    [ -n "$package" ] || fail "no package holds $lib"
    grep -qxF "$package" <<<"$depended" ||
      fail "$program needs $lib of $package, which Depends lacks: $depends"
  done
done
pass "Depends: $depends"

# --- The installed manual pages format without a warning.
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
# Every ZENTROVA_ variable the programs read is in zentrova(1); the test
# support's own are not the programs'.
for var in $(grep -rhoE '"ZENTROVA_[A-Z_]+' "$source_dir/src" --include='*.cc' --exclude='*_test.cc' \
    --exclude-dir=testing |
  tr -d '"' | sort -u); do
  [ "$var" = ZENTROVA_DRIVE_ ] && var=ZENTROVA_DRIVE_A
  zcat "$root/usr/share/man/man1/zentrova.1.gz" | grep -qF "$var" || fail "zentrova(1) does not name $var"
done
pass "manual pages"

# --- lintian finds nothing to say (where it is installed). Without a
# maintainer given at the build (-DZENTROVA_MAINTAINER, or DEBFULLNAME and
# DEBEMAIL) the package carries the project's stand-in address, which
# lintian calls a bogus host: only that check is left out then, and said so.
if command -v lintian >/dev/null; then
  suppress=()
  if [ "$(dpkg-deb -f "$deb" Maintainer)" = "Zentrova <dev@zentrova.local>" ]; then
    suppress=(--suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog)
    echo "SKIPPED: lintian's check of the maintainer's address: no maintainer given at the build"
  fi
  said=$(lintian --tag-display-limit 0 "${suppress[@]}" "$deb" 2>&1 | grep -v 'running with root privileges' || true)
  [ -z "$said" ] || fail "lintian: $said"
  pass "lintian"
else
  echo "SKIPPED: lintian: not installed here (scripts/setup.sh installs it)"
fi

# --- The README's links lead to files (the man pages and the guides).
readme=$source_dir/README.md
links=$(grep -oE '\]\([^)#]+' "$readme" | sed 's/^](//' | grep -v '://' || true)
for link in docs/man/zentrova.1 docs/man/ordscan.1 docs/man/ZVb.exe.1 docs/kiosk.md docs/printer.md \
  docs/office.md docs/man/zentrova-office.1; do
  grep -qxF "$link" <<<"$links" || fail "the README does not link $link"
done
for link in $links; do
  [ -e "$source_dir/$link" ] || fail "the README links $link, which is not there"
done
pass "README links"

# --- The unit, where systemd-analyze is there: the installed unit made for
# this root, so that its programs are found; any word it says is a fault.
if command -v systemd-analyze >/dev/null; then
  cmake --install "$build" --prefix "$work/verify/usr" >/dev/null
  for unit in zentrova@tty1.service zentrova-office.service; do
    said=$(SYSTEMD_UNIT_PATH="$work/verify/usr/lib/systemd/system:" \
      MANPATH="$work/verify/usr/share/man" systemd-analyze verify "$unit" 2>&1) ||
      fail "systemd-analyze verify $unit: $said"
    [ -z "$said" ] || fail "systemd-analyze verify $unit: $said"
  done
  # The packaged units differ from them only in their paths.
  for unit in zentrova@.service zentrova-office.service; do
    diff <(sed "s|$work/verify||g; s|/usr/etc/|/etc/|g" "$work/verify/usr/lib/systemd/system/$unit") \
      "$root/usr/lib/systemd/system/$unit" >&2 || fail "the packaged $unit differs"
  done
  pass "systemd-analyze verify"
else
  echo "SKIPPED: systemd-analyze verify of the unit: no systemd-analyze here"
fi

# --- The smoke tests, from the installed programs, side by side with the
# kiosk's run below (each has a tmux server of its own).
smoke_pids=()
for t in main_screen ordscan; do
  bash "$source_dir/tests/e2e/${t}_test.sh" "$root/usr/bin" >"$work/$t.log" 2>&1 &
  smoke_pids+=($!)
done
smoke_results() {
  local i=0 t
  for t in main_screen ordscan; do
    wait "${smoke_pids[i]}" || { cat "$work/$t.log" >&2; fail "${t}_test.sh from the installed programs"; }
    pass "${t}_test.sh from the installed programs"
    i=$((i + 1))
  done
}

# --- The installed kiosk loop runs the installed clock in a terminal.
trap - EXIT
. "$source_dir/tests/e2e/lib.sh" "$root/usr/bin"
trap 'e2e_cleanup_all' EXIT
e2e_cleanup_all() {
  local status=$? pid
  for pid in "${smoke_pids[@]}"; do wait "$pid" 2>/dev/null || true; done  # they use $work
  rm -rf "$work"
  (exit "$status")
  e2e_cleanup
}
e2e_install SECRET --site "Kiosk Shop" --name 1=Anna
E2E_PANE_ENV=(ZENTROVA_OPTIONS=/q ZENTROVA_KIOSK_PAUSE=3)
e2e_start_kiosk

# The pid of the zentrova the loop runs ("" when none).
clock_pid() {
  local stat
  for stat in /proc/[0-9]*/stat; do
    read -r -a fields <"$stat" 2>/dev/null || continue
    if [ "${fields[1]}" = "(zentrova)" ] && [ "${fields[3]}" = "$(e2e_pid)" ]; then
      echo "${fields[0]}"
      return
    fi
  done
}
e2e_wait_for "EMPLOYEES CLOCKED IN" 30
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20
first=$(clock_pid)
[ -n "$first" ] || e2e_fail "no zentrova under the loop"
kill -KILL "$first"
e2e_wait_for "Zentrova was ended by signal 9. It starts again in 3 seconds." 10
e2e_wait_for "EMPLOYEES CLOCKED IN" 30
second=$(clock_pid)
[ -n "$second" ] && [ "$second" != "$first" ] || e2e_fail "the clock was not started again"
e2e_pass "the loop starts the clock again after a kill"
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20
kill -TERM "$(e2e_pid)"
e2e_wait_exit 15
e2e_wait_for "[zentrova-kiosk ended: 0]" 5
e2e_expect_screen 'Bye!  Type \ZENTROVA to restart.'
[ -z "$(clock_pid)" ] || e2e_fail "a clock runs after the loop ended"
e2e_pass "SIGTERM ends the loop and the clock in order"
smoke_results
