#!/usr/bin/env bash
# The weekly export (packaging/kiosk/zentrova-weekly-export) beside the built
# ZVb.exe: with "today" a Wednesday, the CSV of the week before (Monday to
# Sunday) lands in the data folder's exports/, named by that Monday, and holds
# that week's entries and no others.
set -euo pipefail
export LC_ALL=C.UTF-8
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zentrova-export.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The script runs ZVb.exe from its own folder, as when both are installed.
mkdir -p "$work/bin" "$work/data"
cp "$(dirname "$0")/../../packaging/kiosk/zentrova-weekly-export" "$build/ZVb.exe" "$work/bin/"
(cd "$work/data" && echo PW | "$work/bin/ZVb.exe" init --name 1=Anna) >/dev/null
# Daily time entries of Sunday 3, Monday 4 and Sunday 10 January 2027, and
# Monday 11: only the two of the week of the 4th belong to it.
entry() { printf '%-10s\x0f%-9s%-10s%-11s%-10s%-23s\r\n' Anna "" "$1" "" "$2" "Daily Chargable Time"; }
{
  entry 01-03-2027 " 1.00"
  entry 01-04-2027 " 2.50"
  entry 01-10-2027 " 3.00"
  entry 01-11-2027 " 4.00"
} >"$work/data/HISTORY"
printf '%-10s' "$(stat -c %s "$work/data/HISTORY")" |
  dd of="$work/data/zvstuff" bs=1 seek=150 conv=notrunc status=none  # the log mark

ZENTROVA_TODAY=2027-01-13 "$work/bin/zentrova-weekly-export" "$work/data"
csv="$work/data/exports/week-2027-01-04.csv"
[ -f "$csv" ] || fail "no $csv"
printf 'kind,employee,date,in,out,hours,work order,total,mark,comment\r\ndaily time,Anna,2027-01-04,,,2.50,,,,\r\ndaily time,Anna,2027-01-10,,,3.00,,,,\r\n' >"$work/expected"
cmp -s "$csv" "$work/expected" || { od -c "$csv" >&2; fail "the week's CSV"; }
echo "ok: last week's hours exported"

# A Monday exports the week that ended the day before.
ZENTROVA_TODAY=2027-01-11 "$work/bin/zentrova-weekly-export" "$work/data" "$work/out"
[ -f "$work/out/week-2027-01-04.csv" ] || fail "a Monday did not export the week before"
echo "ok: on a Monday, the week before"
