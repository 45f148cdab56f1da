#!/usr/bin/env bash
# The keys and colours of one terminal type, end to end: zentrova runs with
# TERM=$2 in a tmux pane, and every key of the main screen's key table (F1 to
# F10, Home, Del, Page Up and Page Down, Ctrl+Page Up and Ctrl+Page Down and
# their stand-ins Ctrl+Home and Ctrl+End, the arrows in a comment) is sent as
# the bytes that terminal sends for it, from its terminfo entry; then the
# colours and the box glyphs on the screen are read back. Where the entry
# has no sequence for a Ctrl key: the Linux console gets what the shipped
# keymap (packaging/kiosk/zentrova-console.kmap) makes it send, GNU screen
# what it passes on from an xterm.
#
#   terminal_keys.sh BUILD_DIR TERM
. "$(dirname "$0")/lib.sh" "$1"
term=${2:?usage: $0 BUILD_DIR TERM}
infocmp "$term" >/dev/null 2>&1 || e2e_fail "no terminfo entry for $term"
keymap=$(cd "$(dirname "$0")/../../packaging/kiosk" && pwd)/zentrova-console.kmap

# --- What the terminal sends.

# The bytes of terminfo capability CAP as hex for send-keys -H; "" when the
# entry lacks it.
cap_hex() { tput -T "$term" "$1" 2>/dev/null | od -An -tx1 | tr -s ' \n' ' ' || true; }

# The string the console keymap gives function key F$1, as hex.
keymap_hex() {
  local text
  text=$(sed -n "s/^string F$1 = \"\\(.*\\)\"\$/\\1/p" "$keymap")
  [ -n "$text" ] || e2e_fail "the keymap has no string F$1"
  printf '%b' "${text//\\033/\\x1b}" | od -An -tx1 | tr -s ' \n' ' '
}

# Ctrl+Page Up and its like: the entry's own, else what is sent instead.
ctrl_hex() {
  local cap=$1 keymap_key=$2 xterm_bytes=$3 hex
  hex=$(cap_hex "$cap")
  if [ -z "${hex// /}" ]; then
    if [ "$term" = linux ]; then
      hex=$(keymap_hex "$keymap_key")
    else
      hex=$(printf '%b' "$xterm_bytes" | od -An -tx1 | tr -s ' \n' ' ')
    fi
  fi
  echo "$hex"
}

# Sends capability CAP as the terminal would.
send_cap() {
  local hex
  hex=$(cap_hex "$1")
  [ -n "${hex// /}" ] || e2e_fail "$term has no $1"
  # shellcheck disable=SC2086
  e2e_keys -H $hex
}
send_hex() {
  # shellcheck disable=SC2086
  e2e_keys -H $1
}

# --- What the screen shows in colour: the foreground and background (ANSI
# numbers 0-15, bold counted as bright, -1 the default) of the first
# character of TEXT on row ROW. tmux writes each change once, so the colours
# in force at a row's start come from the rows above it.
colour_at() {
  local row=$1 text=$2 capture line
  capture=$(e2e_screen_colours)
  local above
  above=$(head -n $((row - 1)) <<<"$capture" | tr -d '\n')
  line=$above$'\n'$(sed -n "${row}p" <<<"$capture")
  local fg=-1 bg=-1 bold=0 visible="" states=() i=0 c params p on_row=0
  while [ $i -lt ${#line} ]; do
    c=${line:i:1}
    if [ "$c" = $'\e' ] && [ "${line:i+1:1}" = "[" ]; then
      params=${line:i+2}
      params=${params%%[!0-9;]*}
      local final=${line:i+2+${#params}:1}
      i=$((i + 3 + ${#params}))
      [ "$final" = m ] || continue
      local list=()
      IFS=';' read -r -a list <<<"${params:-0}"
      [ ${#list[@]} -gt 0 ] || list=(0)
      local k=0
      while [ $k -lt ${#list[@]} ]; do
        p=${list[k]:-0}
        case $p in
          0) fg=-1 bg=-1 bold=0 ;;
          1) bold=1 ;;
          22) bold=0 ;;
          3[0-7]) fg=$((p - 30)) ;;
          39) fg=-1 ;;
          4[0-7]) bg=$((p - 40)) ;;
          49) bg=-1 ;;
          9[0-7]) fg=$((p - 90 + 8)) ;;
          10[0-7]) bg=$((p - 100 + 8)) ;;
          38 | 48)
            if [ "${list[k+1]:-}" = 5 ]; then
              if [ "$p" = 38 ]; then fg=${list[k+2]}; else bg=${list[k+2]}; fi
              k=$((k + 2))
            fi ;;
        esac
        k=$((k + 1))
      done
      continue
    fi
    if [ "$c" = $'\n' ]; then
      on_row=1
      i=$((i + 1))
      continue
    fi
    if [ "$on_row" = 0 ]; then
      i=$((i + 1))
      continue
    fi
    local shown=$fg
    if [ "$bold" = 1 ] && [ "$fg" -ge 0 ] && [ "$fg" -lt 8 ]; then shown=$((fg + 8)); fi
    states+=("$shown $bg")
    visible+=$c
    i=$((i + 1))
    if [[ $visible == *"$text" ]]; then
      echo "${states[${#visible} - ${#text}]}"
      return
    fi
  done
  echo "none"
}

expect_colour() {
  local row=$1 text=$2 expected=$3 what=$4 got
  got=$(colour_at "$row" "$text")
  [ "$got" = "$expected" ] || e2e_fail "$what: \"$text\" on row $row has colours $got, not $expected"
}

# --- The installation: seven employees on F1-F7 and one on F8 A, the arrow
# macros, and 40 open work orders (three pages) and a finished one.
e2e_install SECRET --site "Key Shop" --name 1=Anna --name 2=Boris --name 3=Carla \
  --name 4=Dieter --name 5=Emma --name 6=Fritz --name 7=Greta --name 8=Hannes
e2e_write_settings_record 11 'UP        '
e2e_write_settings_record 12 'DN        '
e2e_write_settings_record 13 'RT        '
e2e_write_settings_record 14 'LT        '
record() {  # number colour comment
  printf '%-10s%-10s%-10s%-5s%-6s%-10s%-23s\r\n' "$1" Anna " 1-05-2027" " 7:30" "$2" " 0.00" "$3"
}
opened=$'\x0f\x0f\x0f OPENED \x0f\x0f\x0f'
for n in $(seq 1001 1040); do record "$n" " 7" "$opened"; done >"$E2E_DATA/WORKORDE.rs"
record 1041 " 13" "FINISHED" >>"$E2E_DATA/WORKORDE.rs"
E2E_PANE_ENV=(E2E_TERM="$term")
e2e_start /q

e2e_wait_for "EMPLOYEES CLOCKED IN" 30
[ "$(cat "/proc/$(e2e_pid)/environ" | tr '\0' '\n' | grep '^TERM=')" = "TERM=$term" ] ||
  e2e_fail "the clock does not run with TERM=$term"
screen=$(e2e_screen)
for glyph in ╔ ═ ╗ ║ ╚ ╝; do
  grep -qF "$glyph" <<<"$screen" || e2e_fail "no $glyph in the box"
done
e2e_pass "$term: the box"
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 20
e2e_wait_row 1 '^  8:00:[0-9]{2}  '

# --- Colours: the clock grey on blue, the site name yellow, the column
# titles light red; a finished work order light magenta.
expect_colour 1 "8:00" "7 4" "the clock"
expect_colour 1 "Key Shop" "11 4" "the site name"
expect_colour 4 "EMPLOYEE" "9 4" "the column titles"
e2e_keys Tab
e2e_wait_row 6 '^ 1041 '
expect_colour 6 "1041" "13 4" "a finished work order"
e2e_keys Tab
e2e_wait_row 6 '^ 1040 '
e2e_pass "$term: colours"

# --- The employees' keys, and the prompts of F8, F9, F10 and Del; Esc
# leaves each.
names=(Anna Boris Carla Dieter Emma Fritz Greta)
for n in 1 2 3 4 5 6 7; do
  send_cap "kf$n"
  e2e_wait_row 1 "^ ${names[n - 1]} +Which work order\\?" 5
  e2e_keys Escape
  e2e_wait_gone "Which work order?" 5
done
e2e_pass "$term: F1-F7"
for key in "kf8 LETTER?" "kf9 Find which work order?" "kdch1 Show which history?"; do
  send_cap "${key%% *}"
  e2e_wait_for "${key#* }" 5
  e2e_keys Escape
  e2e_wait_gone "${key#* }" 10
done
send_cap kf10
e2e_wait_for "Enter maintanance password:" 5
e2e_keys Escape
e2e_wait_for "INVALID PASSWORD" 5
e2e_keys Space  # ends the pause after the refusal
e2e_wait_row 1 '^  8:0[0-9]:[0-9]{2}  ' 10
e2e_wait_row 5 'OPEN WORK ORDERS' 10
e2e_pass "$term: F8, F9, F10, Del"
send_cap khome
e2e_wait_for "EMPLOYEES CLOCKED IN" 5
e2e_keys Space
e2e_wait_for "OPEN WORK ORDERS" 10
e2e_pass "$term: Home"

# --- The pages: 40 open work orders, 15 a page, the newest first.
page_keys=(
  "Page Down|$(cap_hex knp)|^ 1025 "
  "Page Down|$(cap_hex knp)|^ 1015 "
  "Page Up|$(cap_hex kpp)|^ 1040 "
  "Ctrl+Page Down|$(ctrl_hex kNXT5 101 '\e[6;5~')|^ 1015 "
  "Ctrl+Page Up|$(ctrl_hex kPRV5 100 '\e[5;5~')|^ 1040 "
  "Ctrl+End|$(ctrl_hex kEND5 103 '\e[1;5F')|^ 1015 "
  "Ctrl+Home|$(ctrl_hex kHOM5 102 '\e[1;5H')|^ 1040 "
)
for entry in "${page_keys[@]}"; do
  IFS='|' read -r name hex first <<<"$entry"
  [ -n "${hex// /}" ] || e2e_fail "no bytes for $name"
  send_hex "$hex"
  # The first work order on the page: row 6, or row 7 under the hint.
  e2e_wait_until 5 "$name: the page does not start with${first#^}" \
    eval 'e2e_row_matches 6 "$first" || e2e_row_matches 7 "$first"'
done
e2e_pass "$term: Page Up, Page Down, Ctrl+Page Up, Ctrl+Page Down, Ctrl+Home, Ctrl+End"

# --- The arrows type the macros into a comment: Boris opens 777 and closes it.
send_cap kf2
e2e_wait_for "Which work order?" 5
e2e_type 777
e2e_keys Enter
e2e_wait_row 3 '^ 777 +Boris' 5
send_cap kf2
e2e_wait_for "Which work order?" 5
e2e_type 777
e2e_keys Enter
e2e_wait_for "ANY COMMENTS ?" 5
# Each arrow's macro on the row before the next arrow goes.
typed=
for arrow in kcuu1:UP kcud1:DN kcuf1:RT kcub1:LT; do
  send_cap "${arrow%:*}"
  typed="${typed:+$typed }${arrow#*:}"
  e2e_wait_row 3 "$typed" 5
done
e2e_wait_row 3 'UP DN RT LT' 5
e2e_keys Enter
e2e_wait_gone "ANY COMMENTS ?" 5
e2e_pass "$term: the arrows"

e2e_stop
