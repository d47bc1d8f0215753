#!/usr/bin/env bash
# `make run` keeps its notes outside the build tree, and `make clean` never deletes notes.
# Usage: check_make.sh <source folder> <build folder>
set -uo pipefail

source=${1:?usage: check_make.sh <source folder> <build folder>}
build=${2:?usage: check_make.sh <source folder> <build folder>}
work=$(mktemp -d "${TMPDIR:-/tmp}/revisit-make.XXXXXX")
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
check() { # check <description> <command...>
  local what=$1
  shift
  if "$@"; then echo "ok:   $what"; passed=$((passed + 1)); else echo "FAIL: $what"; failed=$((failed + 1)); fi
}
# The make of the source tree alone, whatever make or job server runs this test.
mk() { env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make --no-print-directory -C "$source" "$@" >>"$work/make.log" 2>&1; }

# A build tree with the notes an older `make run` left in it.
tree() { # tree <folder>
  mkdir -p "$1/data/hito2" "$1/CMakeFiles"
  printf '101  A\r\n' >"$1/data/hito.kelo"
  printf '\r\n' >"$1/data/hito2/101"
  printf 's113=x\r\n' >"$1/kelo設定.ini"
  printf 'x' >"$1/CMakeCache.txt"
}
same_notes() { # same_notes <folder>: the notes tree() wrote, byte for byte
  cmp -s "$1/data/hito.kelo" <(printf '101  A\r\n') && cmp -s "$1/data/hito2/101" <(printf '\r\n') &&
    cmp -s "$1/kelo設定.ini" <(printf 's113=x\r\n')
}

tree "$work/b1"
mk clean BUILD="$work/b1" RUN_DIR="$work/run1"
check "make clean moves a build tree's notes to an empty run folder" same_notes "$work/run1"
check "make clean removes the rest of that build tree" test ! -e "$work/b1"

tree "$work/b2"
mkdir -p "$work/run2/data"
mk clean BUILD="$work/b2" RUN_DIR="$work/run2"
check "make clean leaves a build tree's notes when the run folder has its own" same_notes "$work/b2"
check "make clean removes everything else of that build tree" \
  bash -c '[ "$(ls -A "$1" | sort | tr "\n" " ")" = "data kelo設定.ini " ]' _ "$work/b2"

mk run-folder RELEASE="$build" RUN_DIR="$work/run3"
check "make run-folder puts the program into the run folder" cmp -s "$build/revisit" "$work/run3/revisit"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen timeout 120 "$work/run3/revisit" --quit-after-first-paint >>"$work/make.log" 2>&1
check "the program started from the run folder keeps its notes there" test -d "$work/run3/data/hito2"
check "make run-folder puts the Syncthing patterns into a run folder that has none" \
  cmp -s "$source/packaging/syncthing/.stignore" "$work/run3/.stignore"
mkdir -p "$work/run4"
printf '// mine\n' >"$work/run4/.stignore"
mk run-folder BUILD="$build" RUN_DIR="$work/run4"
check "make run-folder leaves a run folder's own .stignore as it is" cmp -s "$work/run4/.stignore" <(printf '// mine\n')

# The tree of `make run` and `make package`: the program without the tests, and an install (what
# cpack runs) that builds nothing beyond what was built.
mk release-tree RELEASE="$work/release"
check "the Release tree has no tests" bash -c '[ -f "$1/CMakeCache.txt" ] && [ ! -e "$1/tests" ] && [ ! -e "$1/CTestTestfile.cmake" ]' _ "$work/release"
check "installing from the Release tree builds nothing more" \
  bash -c 'grep -qx "preinstall: cmake_check_build_system" "$1/Makefile" && ! grep -q "^preinstall: all" "$1/Makefile"' _ "$work/release"

[ "$failed" -eq 0 ] || { echo "--- make output:"; cat "$work/make.log"; }
echo "make: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
