#!/usr/bin/env bash
# Memory of the built zentrova under a huge paste: the main screen running in
# tmux (as the end-to-end tests run it), 1.1 MB of text pasted into it at
# once, then the resident size read from /proc before and after. The keys
# beyond the decoder's bound are dropped, so the resident size must stay
# about where it was (goal: it grows by less than 2 MB).
#
#   bash bench/paste.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/../tests/e2e/lib.sh" "${1:-build}"

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$(e2e_pid)/status"; }
read_bytes() { awk '/^rchar:/ { print $2 }' "/proc/$(e2e_pid)/io"; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$(e2e_pid)/status"; }

e2e_install SECRET --site "Paste Shop" --name 1=Anna
e2e_start /q
e2e_wait_for "EMPLOYEES CLOCKED IN" 20
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20
sleep 1
before=$(rss_kb)
read_before=$(read_bytes)

paste=$E2E_DIR/paste.txt
head -c 1100000 /dev/zero | tr '\0' 'x' >"$paste"
tmux -L "$E2E_SOCKET" load-buffer "$paste"
tmux -L "$E2E_SOCKET" paste-buffer -t zv
sleep 5
e2e_running || e2e_fail "the paste ended the program"
after=$(rss_kb)
peak=$(peak_kb)
taken=$(($(read_bytes) - read_before))
e2e_stop

# The paste must have reached the program, or the figures say nothing.
[ "$taken" -ge 1100000 ] || { echo "paste.sh: the program read only $taken bytes"; exit 1; }
printf 'read %d bytes; resident before the paste %6d KB   after %6d KB   peak %6d KB   grew %d KB (goal < 2048)\n' \
  "$taken" "$before" "$after" "$peak" $((after - before))
[ $((after - before)) -lt 2048 ] || { echo "  over the goal"; exit 1; }
