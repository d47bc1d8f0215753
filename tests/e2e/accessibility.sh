#!/usr/bin/env bash
# The real program through the desktop's accessibility interface (AT-SPI), driven with real key
# presses from xdotool under Xvfb, on a private D-Bus session:
#  a. with no accessibility bus at all it comes up and says nothing about accessibility;
#  b. with a listener already running (as a screen reader would be), atspi_walk.py reaches every
#     page and window by its key and checks every control's role, name and Tab stop.
# Skipped, and says so, where pyatspi or the accessibility bus is missing.
# Usage: accessibility.sh <path to the revisit executable>
set -uo pipefail

program=${1:?usage: accessibility.sh <path to revisit>}
title='再訪問ノート'
here=$(dirname "${BASH_SOURCE[0]}")
# The system's own Python: pyatspi is a distribution package, not one of a Python of the user's.
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher

if [ ! -x "$python" ] || ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: pyatspi is not installed (bash scripts/bootstrap installs python3-pyatspi)"
  exit 77
fi
if ! command -v dbus-run-session >/dev/null 2>&1 || [ ! -x "$launcher" ]; then
  echo "SKIP: the accessibility bus cannot be started here (bash scripts/bootstrap installs dbus-daemon and at-spi2-core)"
  exit 77
fi
for tool in Xvfb xdotool xdpyinfo dbus-send; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL: $tool is missing (bash scripts/bootstrap installs it)"
    exit 1
  fi
done
[ -x "$program" ] || { echo "FAIL: no executable at $program"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/revisit-a11y.XXXXXX")
xvfb_pid=''
source "$here/common.sh"
one_program_harness

start_display 131 170 || abort "no free X display from :131 to :170"

# A program folder of the test's own with a small notebook: two people, one deleted, a visit, and
# a copy left by a sync conflict so that the conflict window has something to show.
folder="$work/program"
mkdir -p "$folder/data/hito2" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$folder/revisit"
printf '101  Tanaka\r\n102  Suzuki\r\n-103  Sato\r\n' >"$folder/data/hito.kelo"
# CP932 by hand: ● 81 9C, the ideographic space 81 40, 金 8B E0, ･ A5.
printf '\x81\x9c\x81\x40\x81\x402001/03/02/\x8b\xe0\xa5\xa5\xa5\r\n\x81\x40Talked about the garden\r\n' \
  >"$folder/data/hito2/101"
printf '\x81\x9c\x81\x40\x81\x402001/03/02/\x8b\xe0\xa5\xa5\xa5\r\n\x81\x40Talked about the roses\r\n' \
  >"$folder/data/hito2/101.sync-conflict-20010302-101000-ABCDEFG"

run_env=(env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8)

# --- a. no accessibility bus -------------------------------------------------------------------
# A session bus that is not there, then none at all: the window comes up, and nothing on stderr
# speaks of accessibility, D-Bus or AT-SPI.
for bus in "unix:path=$work/no-such-bus" ''; do
  label=${bus:+a session bus address that leads nowhere}
  label=${label:-no session bus address}
  begun=$(date +%s%N)
  if [ -n "$bus" ]; then
    "${run_env[@]}" DBUS_SESSION_BUS_ADDRESS="$bus" setsid "$folder/revisit" >"$work/app.log" 2>&1 &
  else
    env -u DBUS_SESSION_BUS_ADDRESS "${run_env[@]:1}" setsid "$folder/revisit" >"$work/app.log" 2>&1 &
  fi
  app_pid=$!
  window=$(timeout 15 xdotool search --sync --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
  [ -n "$window" ] || abort "with $label the window did not appear"
  pass "with $label the window appeared after $((($(date +%s%N) - begun) / 1000000)) ms"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key F6
  app_gone() { ! kill -0 "$app_pid" 2>/dev/null; }
  wait_for 10 app_gone || abort "with $label the program did not close after F6"
  wait "$app_pid"
  app_pid=''
  if grep -a -i -E 'access|a11y|at-spi|atspi|dbus|d-bus' "$work/app.log"; then
    fail "with $label the program spoke of accessibility on its output (above)"
  else
    pass "with $label the program said nothing of accessibility"
  fi
done

# --- b. the walk through AT-SPI ----------------------------------------------------------------
# The accessibility bus is D-Bus activated (org.a11y.Bus); where activation is missing, the
# launcher is started by hand.
cat >"$work/session.sh" <<'EOF'
bus_address() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | grep -q 'string "'; }
source "$1"
if ! bus_address; then
  "$2" --launch-immediately >/dev/null 2>&1 &
  wait_for 10 bus_address || { echo "SKIP: the accessibility bus did not come up"; exit 77; }
fi
shift 2
# A walk that hangs is stopped: the walker then ends the program it started.
exec timeout 150 "$@"
EOF
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "${run_env[@]}" \
  dbus-run-session -- bash "$work/session.sh" "$here/common.sh" "$launcher" \
  "$python" "$here/atspi_walk.py" "$folder/revisit" >"$work/walk.log" 2>"$work/app.log"
status=$?
grep -v "^SpiRegistry daemon" "$work/walk.log"
case $status in
  0) pass "the walk through AT-SPI found no problem" ;;
  77) grep '^SKIP' "$work/walk.log" | head -n 1; exit 77 ;;
  124) fail "the walk through AT-SPI did not end within 150 s and was stopped" ;;
  *) fail "the walk through AT-SPI ended with $status" ;;
esac

if [ "$failures" -ne 0 ]; then
  if [ -s "$work/app.log" ]; then echo "--- program and bus output:"; grep -v 'Failed to set fd limit' "$work/app.log" | tail -n 40; fi
  echo "accessibility.sh: $failures check(s) failed"
  exit 1
fi
echo "accessibility.sh: all checks passed"
