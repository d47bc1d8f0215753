#!/usr/bin/env bash
# The real program started twice on one program folder: the second brings the first's window to
# the front and ends; after a kill -9 of the first, a new start takes the lock it left over.
# Usage: one_program.sh <path to the revisit executable>
set -uo pipefail

program=${1:?usage: one_program.sh <path to revisit>}
[ -x "$program" ] || { echo "FAIL: no executable at $program"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/revisit-one.XXXXXX")
first_pid=''
cleanup() {
  [ -n "$first_pid" ] && kill -9 "$first_pid" 2>/dev/null && wait "$first_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The program folder is the executable's: a copy of its own, data beside it. The sockets go to
# the test's own temporary folder.
mkdir -p "$work/program" "$work/tmp" "$work/home"
cp "$program" "$work/program/revisit"
lock="$work/program/.再訪問ノート使用中.lock"
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp"
export QT_LOGGING_RULES='revisit.instance.info=true' QT_MESSAGE_PATTERN='%{category}: %{message}'

abort() {
  echo "FAIL: $*"
  for log in first second third; do
    [ -s "$work/$log.log" ] && { echo "--- $log program:"; cat "$work/$log.log"; }
  done
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
lock_holds() { [ "$(head -n 1 "$lock" 2>/dev/null)" = "$1" ]; }
alive() { kill -0 "$1" 2>/dev/null; }
logged() { grep -qx "revisit.instance: $2" "$work/$1.log"; }

"$work/program/revisit" >"$work/first.log" 2>&1 &
first_pid=$!
wait_for 60 lock_holds "$first_pid" || abort "the first program never took the lock"
pass "the first program holds the lock"

start=$(date +%s)
timeout 60 "$work/program/revisit" >"$work/second.log" 2>&1
status=$?
took=$(( $(date +%s) - start ))
[ "$status" -eq 0 ] && pass "the second start ended with 0 in ${took}s" || abort "the second start ended with $status"
wait_for 30 logged first raised && pass "the first program brought its window to the front" \
  || fail "the first program never told of the raise"
alive "$first_pid" && pass "the first program runs on" || fail "the first program ended"
lock_holds "$first_pid" && pass "the lock is still the first program's" || fail "the lock changed hands"

kill -9 "$first_pid"
wait "$first_pid" 2>/dev/null
first_pid=''
[ -e "$lock" ] && pass "a kill -9 leaves the lock behind" || fail "no lock left after the kill"

timeout 60 "$work/program/revisit" --quit-after-first-paint >"$work/third.log" 2>&1
status=$?
[ "$status" -eq 0 ] && pass "a new start after the kill ran and ended with 0" || fail "the new start ended with $status"
logged third raised && fail "the new start asked the dead program to raise"
# It held the lock and let it go at its end: a start that only asked to raise leaves the dead one.
[ ! -e "$lock" ] && pass "the new start took the stale lock over and let it go" || fail "the stale lock is still there"

if [ "$failures" -ne 0 ]; then
  for log in first second third; do
    [ -s "$work/$log.log" ] && { echo "--- $log program:"; cat "$work/$log.log"; }
  done
  exit 1
fi
