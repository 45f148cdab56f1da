#!/usr/bin/env bash
# zentrova-office on a year of a full shop: 150,000 history entries (33
# employees clocking in and out, work orders opened and closed, the daily
# times), the oldest 140,000 in the archive HISTORY.arc that the shortenings
# left and the newest 10,000 in HISTORY, and 10,000 work orders. The server runs on 127.0.0.1; every page
# and API answer is asked ROUNDS (20) times by curl over one kept-alive
# connection and the median and the slowest time to the whole answer are
# shown beside the goal (50 ms). Then the resident size (now and its peak,
# VmHWM) beside its goal (30 MB), and the CPU time the server takes over
# IDLE_SECONDS (30) with a browser's event stream open and nothing changing.
#
#   bash bench/office.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${ROUNDS:-20}
idle=${IDLE_SECONDS:-30}
dir=$(mktemp -d "${TMPDIR:-/tmp}/zentrova-office-bench.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null || true
  [ -n "${stream:-}" ] && kill "$stream" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/data"
cd "$dir/data"
names=()
for i in $(seq 1 33); do names+=(--name "$i=Worker$i"); done
echo BENCH | "$build/ZVb.exe" init --site "Office Bench" --history-limit 10000 "${names[@]}" >/dev/null
printf 'bench password\n' | "$build/ZVb.exe" set --office-password >/dev/null

# A year: 250 working days of 600 entries, oldest first.
awk 'BEGIN {
  n = 0; wo = 100000
  for (day = 0; n < 150000; day++) {
    m = int(day / 21) % 12 + 1; d = day % 21 + 1
    date = sprintf("%2d-%02d-2026", m, d)
    for (e = 1; e <= 33 && n < 150000; e++) {
      name = "Worker" e
      printf "%-10s%-10s%10s%5s%-6s%10s%-23s\r\n", name, "", date, " 7:00", "", " 0.00", "Clocking in. "; n++
      for (k = 0; k < 8 && n < 150000; k++) {
        num = 100000 + (day * 33 * 8 + e * 8 + k) % 10000
        printf "%-10s%-10s%10s%5s%-6s%10s%-23s\r\n", num, name, date, sprintf("%2d:00", 7 + k), " 7", " 1.00", "\017\017\017 OPENED \017\017\017"; n++
        if (n < 150000) { printf "%-10s%-10s%10s%5s%-6s%10s%-23s\r\n", num, name, date, sprintf("%2d:00", 7 + k), " 13", " 2.00", "finished"; n++ }
      }
      if (n < 150000) { printf "%-10s%-10s%10s%5s%-6s%10s%-23s\r\n", name, "", date, "15:30", "", " 8.50", "Clocking out. (8.5)"; n++ }
    }
  }
}' >year
# The shortenings took all but the newest 10,000 into the archive.
head -c $((140000 * 76)) year >HISTORY.arc
tail -c $((10000 * 76)) year >HISTORY
rm year
awk 'BEGIN {
  for (i = 0; i < 10000; i++) {
    open = (i % 50 == 0)
    printf "%-10s%-10s%10s%5s%-6s%10s%-23s\r\n", 100000 + i, "Worker" (i % 33 + 1), "12-18-2026", " 8:00",
      open ? " 7" : " 13", " 2.50", open ? "\017\017\017 OPENED \017\017\017" : "finished"
  }
}' >WORKORDE.rs
mark=$(stat -c %s HISTORY)
printf '%-10s' "$mark" | dd of=zvstuff bs=1 seek=150 conv=notrunc status=none
echo "archive: $(($(stat -c %s HISTORY.arc) / 76)) entries, history: $(($(stat -c %s HISTORY) / 76)), work orders: $(($(stat -c %s WORKORDE.rs) / 76))"

"$build/zentrova-office" --listen 127.0.0.1:0 >"$dir/office.log" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q http:// "$dir/office.log" 2>/dev/null && break; sleep 0.05; done
url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$dir/office.log")
curl -s -o /dev/null -c "$dir/jar" --data-urlencode 'password=bench password' "$url/login"

bad=0
printf '%-52s %9s %9s\n' "answer ($rounds times)" "median" "slowest"
for path in /now /api/now "/hours?week=2026-06-10" "/api/hours?week=2026-06-10" /work-orders \
            "/work-orders?q=1234" "/api/work-orders?page=49" "/work-order?number=104242" \
            "/api/work-order?number=104242" /history "/history?page=1499" \
            "/history?employee=Worker7&from=2026-03-01&to=2026-03-31" \
            "/api/history?work_order=104242" "/hours.csv?from=2026-01-05&to=2026-01-11" \
            "/hours.csv?from=2026-06-01&to=2026-06-07" "/hours.csv?from=2026-12-14&to=2026-12-20"; do
  urls=()
  for _ in $(seq "$rounds"); do urls+=(-o /dev/null "$url$path"); done
  times=$(curl -s -b "$dir/jar" -w '%{time_total}\n' "${urls[@]}" | sort -n)
  median=$(sed -n "$(((rounds + 1) / 2))p" <<<"$times")
  slowest=$(tail -1 <<<"$times")
  ms() { awk -v t="$1" 'BEGIN { printf "%.1f", t * 1000 }'; }
  printf '%-52s %6s ms %6s ms' "$path" "$(ms "$median")" "$(ms "$slowest")"
  if awk -v t="$median" 'BEGIN { exit !(t >= 0.050) }'; then printf '  over the goal (50 ms)'; bad=1; fi
  printf '\n'
done
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
printf 'resident size: %d KB now, %d KB at most (goal < 30720 KB)\n' "$rss" "$hwm"
[ "$hwm" -lt 30720 ] || { echo "  over the goal"; bad=1; }

# Idle with the Now page's event stream open.
curl -s -N -b "$dir/jar" "$url/events" >/dev/null &
stream=$!
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$idle"
after=$(ticks)
hz=$(getconf CLK_TCK)
printf 'idle for %d s with an event stream open: %d ticks of CPU (1/%d s)\n' "$idle" "$((after - before))" "$hz"
[ $((after - before)) -le 1 ] || { echo "  the idle server takes CPU time"; bad=1; }
exit $bad
