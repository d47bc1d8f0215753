#!/usr/bin/env bash
# scripts/bootstrap as root and as a normal user, against stand-ins for dpkg-query, apt-get,
# sudo and id on a PATH of their own: which packages it names, what it runs, where it logs.
# Usage: check_bootstrap.sh <source folder>
set -uo pipefail

source=${1:?usage: check_bootstrap.sh <source folder>}
work=$(mktemp -d "${TMPDIR:-/tmp}/revisit-bootstrap-test.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

passed=0
failed=0
check() { # check <description> <command...>
  local what=$1
  shift
  if "$@"; then echo "ok:   $what"; passed=$((passed + 1)); else echo "FAIL: $what"; failed=$((failed + 1)); fi
}

# A PATH holding only the tools the script may use, and stand-ins steered by the environment:
#   MISSING   packages dpkg-query calls not installed
#   FAKE_UID  what id -u says
#   APT_FAILS apt-get install fails when set
#   SUDO      none: no sudo; password: sudo -n fails; free: sudo runs the command
bin=$work/bin
mkdir -p "$bin"
for tool in bash env grep mktemp cat rm tail true; do ln -s "$(type -P "$tool")" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
for p in $MISSING; do [ "$p" = "${!#}" ] && exit 1; done
printf 'install ok installed'
STUB
cat >"$bin/id" <<'STUB'
#!/bin/bash
echo "$FAKE_UID"
STUB
cat >"$bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $* (uid ${RAN_AS:-$FAKE_UID}, DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-})" >>"$CALLS"
[ "$1" = install ] && [ -n "${APT_FAILS:-}" ] && { echo "E: Unable to locate package"; exit 100; }
exit 0
STUB
cat >"$work/sudo" <<'STUB'
#!/bin/bash
echo "sudo $*" >>"$CALLS"
[ "$SUDO" = password ] && [ "$1" = -n ] && exit 1
[ "$1" = -n ] && shift
RAN_AS=0 exec "$@"
STUB
chmod +x "$bin/dpkg-query" "$bin/id" "$bin/apt-get" "$work/sudo"

# run <name> <variables...>: the script with its output in $work/<name>.out, its status in .rc.
run() {
  local name=$1
  shift
  : >"$work/$name.calls"
  (cd "$work" && env -i PATH="$bin" TMPDIR="$work/tmp" CALLS="$work/$name.calls" "$@" \
    "$bin/bash" "$source/scripts/bootstrap" </dev/null >"$work/$name.out" 2>&1)
  echo $? >"$work/$name.rc"
}
status_is() { [ "$(cat "$work/$1.rc")" = "$2" ]; }
says() { grep -qF -- "$2" "$work/$1.out"; }
ran() { grep -qF -- "$2" "$work/$1.calls"; }
ran_nothing() { [ ! -s "$work/$1.calls" ]; }
mkdir -p "$work/tmp"
command="sudo apt-get install -y --no-install-recommends xvfb clang"

run all-there MISSING= FAKE_UID=1000 SUDO=none
check "nothing missing: quiet, status 0" bash -c '[ ! -s "$1" ]' _ "$work/all-there.out"
check "nothing missing: nothing run" ran_nothing all-there
check "nothing missing: status 0" status_is all-there 0

run no-sudo MISSING="xvfb clang" FAKE_UID=1000 SUDO=none
check "a user without sudo: status 1" status_is no-sudo 1
check "a user without sudo: the missing packages named" says no-sudo "missing packages: xvfb clang"
check "a user without sudo: the exact command given" says no-sudo "sudo apt-get install -y --no-install-recommends xvfb clang"
check "a user without sudo: nothing run" ran_nothing no-sudo

cp "$work/sudo" "$bin/sudo"
run password MISSING="xvfb clang" FAKE_UID=1000 SUDO=password
check "sudo asking a password nobody can type: status 1" status_is password 1
check "sudo asking a password nobody can type: the command given" says password "$command"
check "sudo asking a password nobody can type: no apt-get" bash -c '! grep -q "^apt-get" "$1"' _ "$work/password.calls"

run free MISSING="xvfb clang" FAKE_UID=1000 SUDO=free
check "a user with sudo: installs through it" ran free "apt-get install -y --no-install-recommends xvfb clang (uid 0, DEBIAN_FRONTEND=noninteractive)"
check "a user with sudo: status 0" status_is free 0

rm "$bin/sudo"
# A log of the old fixed name that cannot be written (a folder here, as an other user's file is).
mkdir -p "$work/tmp/revisit-bootstrap.log"
run root MISSING="clang" FAKE_UID=0 SUDO=none
check "root: installs directly" ran root "apt-get install -y --no-install-recommends clang (uid 0, DEBIAN_FRONTEND=noninteractive)"
check "root: a leftover log of another run is not in the way" status_is root 0
check "root: no log left behind after success" bash -c '[ -z "$(ls "$1" | grep -v "^revisit-bootstrap.log$")" ]' _ "$work/tmp"

run fails MISSING="clang" FAKE_UID=0 SUDO=none APT_FAILS=1
check "a failed installation: status 1" status_is fails 1
check "a failed installation: apt-get's own words shown" says fails "E: Unable to locate package"
check "a failed installation: the command given" says fails "sudo apt-get install -y --no-install-recommends clang"
check "a failed installation: the log kept and named" bash -c 'f=$(grep -o "the whole log: [^)]*" "$1" | cut -c16-); [ -s "$f" ]' _ "$work/fails.out"

echo "bootstrap checks: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
