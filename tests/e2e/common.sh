# What the end-to-end scripts share, sourced by each: waits on conditions and an X server of the
# test's own. The script sets work (its folder) and xvfb_pid='' before, and kills xvfb_pid at its end.

# Each step says PASS or FAIL; a script ends with 1 when any failed.
failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# For a script with one program on an X server of its own (app_pid, xvfb_pid, work): on any exit
# both are ended and work is removed; abort stops at the first broken step, with the program's
# output (app.log), since the later steps would only report its echo.
one_program_harness() {
  app_pid=''
  cleanup() {
    [ -n "$app_pid" ] && { kill -- "-$app_pid" 2>/dev/null || kill "$app_pid" 2>/dev/null; }
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
  }
  trap cleanup EXIT
  trap 'exit 130' INT TERM
  abort() {
    echo "FAIL: $*"
    if [ -s "$work/app.log" ]; then echo "--- program output:"; cat "$work/app.log"; fi
    exit 1
  }
}

# Polls a condition every 50 ms, with a generous ceiling, so no step waits longer than it must.
wait_for() {
  local seconds=$1; shift
  local tries=$((seconds * 20))
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -le 0 ] && return 1
    sleep 0.05
  done
}

# The lock file names the server that owns the number, so a test running beside this one cannot
# be mistaken for our own server while ours is still starting.
own_display() { [ "$( { tr -d ' \n' <"/tmp/.X$1-lock"; } 2>/dev/null)" = "$xvfb_pid" ] && DISPLAY=":$1" xdpyinfo >/dev/null 2>&1; }

# start_display FIRST LAST: Xvfb on the first display number of the range nobody uses, exported as
# DISPLAY (WAYLAND_DISPLAY unset); 1 when every number is taken.
start_display() {
  local n
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    if wait_for 5 eval "! kill -0 $xvfb_pid 2>/dev/null || own_display $n" && kill -0 "$xvfb_pid" 2>/dev/null \
      && own_display "$n"; then
      export DISPLAY=":$n"
      unset WAYLAND_DISPLAY
      echo "display $DISPLAY"
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=''
  done
  return 1
}
