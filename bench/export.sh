#!/usr/bin/env bash
# `ZVb.exe export` of a long history beside `timew export` (Debian's
# timewarrior) of as many intervals, in the same run. The history is
# EXPORT_ENTRIES (1 000 000) entries, 76 MB: 33 employees a day, each a
# clock-in, a new work order, its close and a clock-out, over about twenty
# years; the CSV of all of it goes to a file. timewarrior gets as many
# intervals of half an hour in its own data folder (TIMEWARRIORDB), exported
# as JSON to a file; its first run, which builds its tags database, is not
# timed. Each is timed with GNU time (elapsed seconds and the largest
# resident size); the medians of EXPORT_RUNS (3). Goals: ZVb.exe at least 8
# times as fast as timew, and under 20 MB resident whatever the length
# (EXPORT_ENTRIES=100000 and 4000000 show the same size).
#
# timewarrior is installed here, for this benchmark only (apt-get); where it
# cannot be, the script says so and reports ZVb.exe's figures alone.
#
#   bash bench/export.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
entries=${EXPORT_ENTRIES:-1000000}
runs=${EXPORT_RUNS:-3}

[ -x /usr/bin/time ] || { echo "export.sh: GNU time is missing (bash scripts/setup.sh bench)" >&2; exit 1; }
if ! command -v timew >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo -n)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq timewarrior >/dev/null 2>&1 || true
fi
have_timew=0
command -v timew >/dev/null 2>&1 && have_timew=1

dir=$(mktemp -d "${TMPDIR:-/tmp}/zentrova-export.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/data" "$dir/timew/data"

# Four entries per employee and day; months of 28 days keep every date real.
awk -v n="$entries" 'BEGIN {
  for (i = 0; i < n; i++) {
    k = int(i / 4); e = k % 33 + 1; d = int(k / 33)
    date = sprintf("%2d-%02d-%04d", int((d % 336) / 28) + 1, d % 28 + 1, 2000 + int(d / 336))
    name = sprintf("EMP%02d", e)
    number = sprintf("%d", 100000 + k % 900000)
    part = i % 4
    if (part == 0) line = sprintf("%-10s%10s%-10s%-5s%6s%-10s%-23s", name, "", date, " 7:30", "", " 0.00", "Clocking in. ")
    else if (part == 1) line = sprintf("%-10s%-10s%-10s%-5s%-6s%-10s%-23s", number, name, date, " 8:00", " 7", " 0.00", "\017\017\017 OPENED")
    else if (part == 2) line = sprintf("%-10s%-10s%-10s%-5s%-6s%-10s%-23s", number, name, date, " 8:00", " 2", " 7.75", "finished, \"all\" done")
    else line = sprintf("%-10s%10s%-10s%-5s%6s%-10s%-23s", name, "", date, "16:00", "", " 8.50", "Clocking out. (8.5)")
    printf "%s\r\n", line
  }
}' >"$dir/data/HISTORY"

if [ "$have_timew" = 1 ]; then
  touch "$dir/timew/timewarrior.cfg"
  (cd "$dir/timew" && awk -v n="$entries" 'BEGIN {
    for (i = 0; i < n; i++) {
      d = int(i / 48); s = i % 48
      y = 1990 + int(d / 336); m = int((d % 336) / 28) + 1; dd = d % 28 + 1
      f = sprintf("data/%04d-%02d.data", y, m)
      if (f != last) { if (last != "") close(last); last = f }
      printf "inc %04d%02d%02dT%02d%02d00Z - %04d%02d%02dT%02d%02d00Z # bench\n", y, m, dd, int(s / 2), (s % 2) * 30, y, m, dd, int(s / 2), (s % 2) * 30 + 29 >> f
    }
  }')
  TIMEWARRIORDB="$dir/timew" timew export </dev/null >/dev/null 2>&1  # builds its tags database
else
  echo "export.sh: timewarrior could not be installed; ZVb.exe's figures alone"
fi

# One timed run: "SECONDS KB" (elapsed, largest resident size).
timed() { /usr/bin/time -f '%e %M' -o "$dir/time" "$@" >"$dir/out" 2>/dev/null </dev/null; cat "$dir/time"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$dir/zvb" && : >"$dir/timew.txt"
for _ in $(seq "$runs"); do
  (cd "$dir/data" && timed "$build/ZVb.exe" export --from 1990-01-01 --to 2099-12-31) >>"$dir/zvb"
  if [ "$have_timew" = 1 ]; then
    TIMEWARRIORDB="$dir/timew" timed timew export >>"$dir/timew.txt"
  fi
done
(cd "$dir/data" && "$build/ZVb.exe" export --from 1990-01-01 --to 2099-12-31 | wc -l) >"$dir/lines"

zvb_s=$(cut -d' ' -f1 "$dir/zvb" | median); zvb_kb=$(cut -d' ' -f2 "$dir/zvb" | median)
printf 'ZVb.exe export, %d entries (%d CSV lines): %.2f s, %.1f MB resident at most\n' \
  "$entries" "$(cat "$dir/lines")" "$zvb_s" "$(echo "$zvb_kb" | awk '{ print $1 / 1024 }')"
bad=0
awk -v kb="$zvb_kb" 'BEGIN { exit !(kb >= 20 * 1024) }' && { echo "  over the goal of 20 MB resident"; bad=1; }
if [ "$have_timew" = 1 ]; then
  tw_s=$(cut -d' ' -f1 "$dir/timew.txt" | median); tw_kb=$(cut -d' ' -f2 "$dir/timew.txt" | median)
  printf 'timew export, %d intervals: %.2f s, %.1f MB resident at most; ZVb.exe %.1f x as fast (goal >= 8)\n' \
    "$entries" "$tw_s" "$(echo "$tw_kb" | awk '{ print $1 / 1024 }')" \
    "$(awk -v a="$tw_s" -v b="$zvb_s" 'BEGIN { print (b > 0 ? a / b : 0) }')"
  awk -v a="$tw_s" -v b="$zvb_s" 'BEGIN { exit !(a < 8 * b) }' && { echo "  under the goal of 8 x"; bad=1; }
fi
exit "$bad"
