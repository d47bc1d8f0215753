#!/usr/bin/env bash
# The real program in a real X window, driven from outside with xdotool:
# register a person, record a visit, close, then compare the files it wrote byte for byte.
# Usage: real_window.sh <path to the revisit executable>
set -uo pipefail

program=${1:?usage: real_window.sh <path to revisit>}
title='再訪問ノート'
name='Tanaka'
talk='Talked about the garden 42'

for tool in Xvfb xdotool xdpyinfo xprop od cmp; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL: $tool is missing (bash scripts/bootstrap installs it)"
    exit 1
  fi
done
if [ ! -x "$program" ]; then
  echo "FAIL: no executable at $program"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/revisit-e2e.XXXXXX")
xvfb_pid=''
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
one_program_harness

start_display 91 130 || abort "no free X display from :91 to :130"

# A fresh program folder: the copy keeps its data beside itself.
folder="$work/program"
mkdir -p "$folder" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$folder/revisit"

# The visit's date is the day the program starts; either side of a midnight is accepted.
day_before=$(date +%Y/%m/%d/%w)
# Its own process group, so that the clean-up reaches anything it starts.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
  setsid "$folder/revisit" >"$work/app.log" 2>&1 &
app_pid=$!

window=$(timeout 15 xdotool search --sync --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
[ -n "$window" ] || abort "the window '$title' did not appear"
day_after=$(date +%Y/%m/%d/%w)
pass "window $window appeared"

startup_done() {
  [ -d "$folder/data/hito2" ] && [ -f "$folder/kelo設定.ini" ] &&
    for f in kuiki talk moku yotei; do [ -f "$folder/data/$f.txt" ] || return 1; done
}
wait_for 10 startup_done || abort "the start-up files did not appear"

# A definite position to find again in the settings; without a window manager nothing adds a frame.
xdotool windowmove "$window" 40 60
at_position() { xdotool getwindowgeometry "$window" | grep -q 'Position: 40,60 '; }
wait_for 5 at_position || abort "the window did not move to 40,60"

# No window manager: the keyboard focus is set by hand before every key that matters.
focus_main() {
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# Registration: F3, then the name box (Text3_1 at 76,59, 161x18), the name, F2, and OK with Return.
focus_main
xdotool key F3
xdotool mousemove --window "$window" 150 68 click 1
xdotool type --delay 20 "$name"
xdotool key F2

dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^ご確認' 2>/dev/null | head -n 1)
[ -n "$dialog" ] || abort "the question whether to save the new person did not appear"
pass "the question box $dialog appeared"
# The title as window managers show it: exactly the program's, nothing appended by the toolkit.
box_title=$(xprop -id "$dialog" _NET_WM_NAME 2>/dev/null)
if [ "$box_title" = '_NET_WM_NAME(UTF8_STRING) = "ご確認"' ]; then
  pass "the question box is titled ご確認"
else
  fail "the question box title: $box_title"
fi
dialog_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ]; }
wait_for 3 dialog_focused || xdotool windowfocus "$dialog"
xdotool key Return

registered() { [ -s "$folder/data/hito.kelo" ]; }
wait_for 10 registered || abort "data/hito.kelo was not written after OK"
dialog_gone() { ! xdotool search --onlyvisible --name '^ご確認' >/dev/null 2>&1; }
wait_for 5 dialog_gone || abort "the question box did not close"

# A visit: the talk box (Text1_2 at 16,112, 249x177), the text, then F4 stores it.
focus_main
xdotool mousemove --window "$window" 140 200 click 1
xdotool type --delay 20 "$talk"
xdotool key F4

stored() { [ -s "$folder/data/hito2/101" ]; }
wait_for 10 stored || abort "data/hito2/101 was not written after F4"

# Where the X server has the window just before closing: the settings must say the same.
read -r x y < <(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Position: \(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\).*/\1 \2/p')
[ -n "${x:-}" ] || abort "xdotool could not tell the window position"
echo "window position seen by xdotool before closing: $x,$y"

focus_main
xdotool key F6
app_gone() { ! kill -0 "$app_pid" 2>/dev/null; }
if wait_for 10 app_gone; then
  wait "$app_pid"; status=$?
  app_pid=''
  if [ "$status" -eq 0 ]; then pass "F6 closed the program (exit 0)"; else fail "the program exited with $status after F6"; fi
else
  abort "the program did not close after F6"
fi

# Compares a file with the expected bytes, showing both in hex when they differ.
same_bytes() {
  local label=$1 file=$2 expected=$3
  if [ ! -f "$file" ]; then fail "$label: $file is missing"; return; fi
  if cmp -s "$expected" "$file"; then
    pass "$label"
  else
    fail "$label differs"
    echo "  expected:"; od -An -tx1 "$expected" | sed 's/^/   /'
    echo "  found:";    od -An -tx1 "$file" | sed 's/^/   /'
  fi
}

for f in kuiki talk moku yotei; do
  if [ -f "$folder/data/$f.txt" ]; then pass "data/$f.txt exists"; else fail "data/$f.txt is missing"; fi
done

printf '101  %s\r\n' "$name" >"$work/hito.kelo.expected"
same_bytes "data/hito.kelo" "$folder/data/hito.kelo" "$work/hito.kelo.expected"

# CP932 by hand: ● 81 9C, the ideographic space 81 40, ･ A5; the weekdays Sunday first.
weekdays=('\x93\xfa' '\x8c\x8e' '\x89\xce' '\x90\x85' '\x96\xd8' '\x8b\xe0' '\x93\x79')
record_for() {
  local ymd=${1%/*} weekday=${1##*/}
  printf "\x81\x9c\x81\x40\x81\x40%s/${weekdays[$weekday]}\xa5\xa5\xa5\r\n\x81\x40%s\r\n" "$ymd" "$talk"
}
record_for "$day_before" >"$work/101.expected"
if [ "$day_after" != "$day_before" ] && ! cmp -s "$work/101.expected" "$folder/data/hito2/101"; then
  record_for "$day_after" >"$work/101.expected"
fi
same_bytes "data/hito2/101 (visit of ${day_before%/*})" "$folder/data/hito2/101" "$work/101.expected"

# The window's edges are this computer's own: in twips (15 per pixel) in the per-user file, one
# "key=value" line each; the notebook's settings file keeps the " 0 " it was made with.
own=$(ls "$work/home/.config/revisit"/notebook-*.conf 2>/dev/null | head -n 1)
for key in i104 i105; do
  if [ "$key" = i104 ]; then value=$x; else value=$y; fi
  printf '%s=%d\n' "$key" "$((value * 15))" >"$work/$key.expected"
  grep -a "^$key=" "$own" >"$work/$key.found" 2>/dev/null
  same_bytes "per-user line $key= for $value px" "$work/$key.found" "$work/$key.expected"
  printf '%s= 0 \r\n' "$key" >"$work/$key.shared.expected"
  grep -a "^$key=" "$folder/kelo設定.ini" >"$work/$key.shared.found" 2>/dev/null
  same_bytes "kelo設定.ini line $key= as it was made" "$work/$key.shared.found" "$work/$key.shared.expected"
done

if [ "$failures" -ne 0 ]; then
  echo "--- program output:"; cat "$work/app.log"
  echo "real_window: $failures check(s) failed"
  exit 1
fi
echo "real_window: all checks passed"
