#!/usr/bin/env bash
# Installs a build into a throw-away prefix and checks that every installed file is there and valid.
# Usage: check_install.sh <build folder> <source folder>
set -uo pipefail

build=${1:?usage: check_install.sh <build folder> <source folder>}
source=${2:?usage: check_install.sh <build folder> <source folder>}
id=net.revisitnote.RevisitNote
sizes=(16 24 32 48 64 128 256)

prefix=$(mktemp -d "${TMPDIR:-/tmp}/revisit-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

passed=0
failed=0
pass() { echo "ok:   $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
check() { # check <description> <command...>
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# Reads a 4-byte big-endian number at a byte offset of a file.
be32() { od -An -tu1 -j "$2" -N 4 "$1" | awk '{ print ($1 * 16777216) + ($2 * 65536) + ($3 * 256) + $4 }'; }

png_is() { # png_is <file> <side>
  local file=$1 side=$2
  [ -f "$file" ] || return 1
  [ "$(od -An -tx1 -N 8 "$file" | tr -d ' \n')" = "89504e470d0a1a0a" ] || return 1
  [ "$(od -An -c -j 12 -N 4 "$file" | tr -d ' \n')" = "IHDR" ] || return 1
  [ "$(be32 "$file" 16)" = "$side" ] && [ "$(be32 "$file" 20)" = "$side" ]
}

# Runs a validator; fails when it exits non-zero or prints an error or a warning.
validated() { # validated <output file> <command...>
  local out=$1
  shift
  "$@" >"$out" 2>&1
  local rc=$?
  sed 's/^/      /' "$out"
  [ $rc -eq 0 ] || return 1
  ! grep -Eiq '(^|[[:space:]])(E|W):|error|warning' "$out"
}

if cmake --install "$build" --prefix "$prefix" >"$prefix/.install.log" 2>&1; then
  pass "cmake --install $build --prefix <tmp>"
else
  sed 's/^/      /' "$prefix/.install.log"
  fail "cmake --install $build --prefix <tmp>"
fi

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg

check "program bin/revisit is an executable" test -f "$prefix/bin/revisit" -a -x "$prefix/bin/revisit"
check "desktop entry share/applications/$id.desktop" test -f "$desktop"
check "desktop entry starts revisit and shows icon $id" \
  bash -c 'grep -qx "Exec=revisit" "$1" && grep -qx "Icon=$2" "$1" && grep -qx "StartupWMClass=revisit" "$1"' _ "$desktop" "$id"
check "scalable icon share/icons/hicolor/scalable/apps/$id.svg" \
  bash -c '[ -f "$1" ] && grep -q "<svg" "$1"' _ "$svg"
for n in "${sizes[@]}"; do
  check "icon share/icons/hicolor/${n}x${n}/apps/$id.png is a ${n}x${n} PNG" \
    png_is "$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png" "$n"
done
check "metainfo share/metainfo/$id.metainfo.xml" test -f "$metainfo"
licence=$prefix/share/doc/revisit-note/copyright
check "LICENSE is the MIT licence" \
  bash -c 'head -n 1 "$1" | grep -qx "MIT License" && grep -q "^Permission is hereby granted, free of charge" "$1"' _ "$source/LICENSE"
check "licence share/doc/revisit-note/copyright is LICENSE" cmp -s "$licence" "$source/LICENSE"
check "share/doc/revisit-note/syncthing/.stignore is the shipped one" \
  cmp -s "$prefix/share/doc/revisit-note/syncthing/.stignore" "$source/packaging/syncthing/.stignore"
check "metainfo project_license is MIT, as LICENSE" grep -qx '  <project_license>MIT</project_license>' "$metainfo"

if command -v desktop-file-validate >/dev/null 2>&1; then
  check "desktop-file-validate: no errors or warnings" validated "$prefix/.desktop.log" desktop-file-validate "$desktop"
else
  fail "desktop-file-validate not installed (bash scripts/bootstrap)"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  check "appstreamcli validate --no-net: no errors or warnings" \
    validated "$prefix/.metainfo.log" appstreamcli validate --no-net "$metainfo"
else
  fail "appstreamcli not installed (bash scripts/bootstrap)"
fi

echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
