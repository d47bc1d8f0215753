#!/usr/bin/env bash
# One notebook on two computers: two program folders kept in sync by two real Syncthing daemons
# on 127.0.0.1, a real program window on each under one Xvfb, driven with xdotool.
#  a. a person registered in A is listed by B's window;
#  b. a visit recorded in B shows on A's cover page without a restart;
#  c. both store a visit in the same record file while the devices are paused: the conflict copy
#     is listed by B, merged by keys in B's conflict window, and both sides end with every visit.
# Usage: two_computers.sh <path to the revisit executable> <the .stignore shipped for a synced folder>
set -uo pipefail

program=${1:?usage: two_computers.sh <path to revisit> <.stignore>}
stignore=${2:?usage: two_computers.sh <path to revisit> <.stignore>}
title='再訪問ノート'
conflict_title='別のパソコンとの食い違い'
folder_id='revisit-notebook'

if ! command -v syncthing >/dev/null 2>&1; then
  echo "SKIP: syncthing is not installed (bash scripts/bootstrap installs it)"
  exit 77
fi
for tool in Xvfb xdotool xdpyinfo curl jq ss cmp diff od; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL: $tool is missing (bash scripts/bootstrap installs it)"
    exit 1
  fi
done
[ -x "$program" ] || { echo "FAIL: no executable at $program"; exit 1; }
[ -f "$stignore" ] || { echo "FAIL: no ignore file at $stignore"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/revisit-sync.XXXXXX")
xvfb_pid=''
declare -A app_pid=([A]='' [B]='') st_pid=([A]='' [B]='') gui_port listen_port device_id window
sides=(A B)
other() { [ "$1" = A ] && echo B || echo A; }

cleanup() {
  local s
  for s in "${sides[@]}"; do
    [ -n "${app_pid[$s]}" ] && { kill -9 -- "-${app_pid[$s]}" 2>/dev/null || kill -9 "${app_pid[$s]}" 2>/dev/null; }
    [ -n "${st_pid[$s]}" ] && { kill -9 -- "-${st_pid[$s]}" 2>/dev/null || kill -9 "${st_pid[$s]}" 2>/dev/null; }
  done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  for s in "${sides[@]}"; do
    [ -n "${app_pid[$s]}" ] && wait "${app_pid[$s]}" 2>/dev/null
    [ -n "${st_pid[$s]}" ] && wait "${st_pid[$s]}" 2>/dev/null
  done
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

show_logs() {
  local s
  if ! same_data; then echo "--- the data folders differ:"; diff -r -x '.syncthing.*.tmp' "$work/A/data" "$work/B/data" 2>&1 | head -n 20; fi
  for s in "${sides[@]}"; do
    echo "--- $s's data/hito2:"; ls -la "$work/$s/data/hito2" 2>&1
    for f in "$work/$s/data/hito2"/*; do [ -f "$f" ] && { echo "  ${f##*/}:"; od -An -c "$f" | sed 's/^/   /'; }; done
    [ -n "${st_pid[$s]}" ] && { echo "--- syncthing $s folder state:"; api "$s" GET "/rest/db/status?folder=$folder_id" | jq -c '{state, needTotalItems, pullErrors}'; }
  done
  for s in "${sides[@]}"; do
    [ -s "$work/app-$s.log" ] && { echo "--- program $s:"; cat "$work/app-$s.log"; }
    [ -s "$work/st-$s.log" ] && { echo "--- syncthing $s (last lines):"; tail -n 30 "$work/st-$s.log"; }
  done
}
# Stops at a broken step: the later steps would only report its echo.
abort() {
  echo "FAIL: $*"
  show_logs
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# --- Syncthing -----------------------------------------------------------------------------------

api() { # api <side> <GET|POST> <path>
  curl -sf --max-time 20 -H "X-API-Key: $api_key" -X "$2" "http://127.0.0.1:${gui_port[$1]}$3"
}
connected() { api "$1" GET /rest/system/connections | jq -e --arg id "${device_id[$(other "$1")]}" '.connections[$id].connected == true' >/dev/null; }
disconnected() { api "$1" GET /rest/system/connections | jq -e --arg id "${device_id[$(other "$1")]}" '.connections[$id].connected == false' >/dev/null; }
# Idle with nothing to pull, and the other side has everything this side holds.
in_step() {
  api "$1" GET "/rest/db/status?folder=$folder_id" | jq -e '.state == "idle" and .needTotalItems == 0' >/dev/null &&
    api "$1" GET "/rest/db/completion?folder=$folder_id&device=${device_id[$(other "$1")]}" |
    jq -e '.completion == 100 and .needItems == 0 and .needDeletes == 0' >/dev/null
}
# The two data folders are the same byte for byte. Syncthing may keep a download it could not
# place yet (".syncthing.<name>.tmp", kept for a day for reuse): its own, no part of the notebook.
same_data() {
  if [ -e "$work/A/data" ] || [ -e "$work/B/data" ]; then
    diff -r -x '.syncthing.*.tmp' "$work/A/data" "$work/B/data" >/dev/null 2>&1
  fi
}
# The same data on both sides, and neither daemon has anything left to do.
settled() { same_data && in_step A && in_step B; }

# A port nothing listens on now; the daemon's own report tells whether it got it after all.
free_port() {
  local port
  while :; do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    ss -Htln "sport = :$port" 2>/dev/null | grep -q . || { echo "$port"; return; }
  done
}

# Every setting spelled out: a folder read from the file gets no defaults (a missing maxConflicts
# is 0, which deletes the losing side of a conflict instead of keeping its copy).
write_config() { # write_config <side>
  local s=$1 peer devices='' peers=''
  for peer in "${sides[@]}"; do
    devices+="        <device id=\"${device_id[$peer]}\" introducedBy=\"\"><encryptionPassword></encryptionPassword></device>
"
    peers+="    <device id=\"${device_id[$peer]}\" name=\"$peer\" compression=\"metadata\" introducer=\"false\" skipIntroductionRemovals=\"false\" introducedBy=\"\">
        <address>tcp://127.0.0.1:${listen_port[$peer]}</address>
        <paused>false</paused>
        <autoAcceptFolders>false</autoAcceptFolders>
        <maxSendKbps>0</maxSendKbps>
        <maxRecvKbps>0</maxRecvKbps>
        <maxRequestKiB>0</maxRequestKiB>
        <untrusted>false</untrusted>
        <remoteGUIPort>0</remoteGUIPort>
    </device>
"
  done
  cat >"$work/st-$s/config.xml" <<XML
<configuration version="36">
    <folder id="$folder_id" label="$title" path="$work/$s" type="sendreceive" rescanIntervalS="10" fsWatcherEnabled="true" fsWatcherDelayS="1" ignorePerms="false" autoNormalize="true">
        <filesystemType>basic</filesystemType>
$devices        <minDiskFree unit="%">0</minDiskFree>
        <versioning>
            <cleanupIntervalS>3600</cleanupIntervalS>
            <fsPath></fsPath>
            <fsType>basic</fsType>
        </versioning>
        <copiers>0</copiers>
        <pullerMaxPendingKiB>0</pullerMaxPendingKiB>
        <hashers>0</hashers>
        <order>random</order>
        <ignoreDelete>false</ignoreDelete>
        <scanProgressIntervalS>0</scanProgressIntervalS>
        <pullerPauseS>0</pullerPauseS>
        <maxConflicts>10</maxConflicts>
        <disableSparseFiles>false</disableSparseFiles>
        <disableTempIndexes>false</disableTempIndexes>
        <paused>false</paused>
        <weakHashThresholdPct>25</weakHashThresholdPct>
        <markerName>.stfolder</markerName>
        <copyOwnershipFromParent>false</copyOwnershipFromParent>
        <modTimeWindowS>0</modTimeWindowS>
        <maxConcurrentWrites>2</maxConcurrentWrites>
        <disableFsync>false</disableFsync>
        <blockPullOrder>standard</blockPullOrder>
        <copyRangeMethod>standard</copyRangeMethod>
        <caseSensitiveFS>false</caseSensitiveFS>
        <junctionsAsDirs>false</junctionsAsDirs>
    </folder>
$peers    <gui enabled="true" tls="false" debugging="false">
        <address>127.0.0.1:${gui_port[$s]}</address>
        <apikey>$api_key</apikey>
        <theme>default</theme>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:${listen_port[$s]}</listenAddress>
        <globalAnnounceServer>default</globalAnnounceServer>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <localAnnouncePort>21027</localAnnouncePort>
        <localAnnounceMCAddr>[ff12::8384]:21027</localAnnounceMCAddr>
        <maxSendKbps>0</maxSendKbps>
        <maxRecvKbps>0</maxRecvKbps>
        <reconnectionIntervalS>1</reconnectionIntervalS>
        <relaysEnabled>false</relaysEnabled>
        <relayReconnectIntervalM>10</relayReconnectIntervalM>
        <startBrowser>false</startBrowser>
        <natEnabled>false</natEnabled>
        <natLeaseMinutes>60</natLeaseMinutes>
        <natRenewalMinutes>30</natRenewalMinutes>
        <natTimeoutSeconds>10</natTimeoutSeconds>
        <urAccepted>-1</urAccepted>
        <urSeen>3</urSeen>
        <urUniqueID></urUniqueID>
        <urURL>https://data.syncthing.net/newdata</urURL>
        <urPostInsecurely>false</urPostInsecurely>
        <urInitialDelayS>1800</urInitialDelayS>
        <restartOnWakeup>false</restartOnWakeup>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <upgradeToPreReleases>false</upgradeToPreReleases>
        <keepTemporariesH>24</keepTemporariesH>
        <cacheIgnoredFiles>false</cacheIgnoredFiles>
        <progressUpdateIntervalS>5</progressUpdateIntervalS>
        <limitBandwidthInLan>false</limitBandwidthInLan>
        <minHomeDiskFree unit="%">0</minHomeDiskFree>
        <releasesURL>https://upgrades.syncthing.net/meta.json</releasesURL>
        <overwriteRemoteDeviceNamesOnConnect>false</overwriteRemoteDeviceNamesOnConnect>
        <tempIndexMinBlocks>10</tempIndexMinBlocks>
        <trafficClass>0</trafficClass>
        <setLowPriority>false</setLowPriority>
        <maxFolderConcurrency>0</maxFolderConcurrency>
        <crashReportingURL>https://crash.syncthing.net/newcrash</crashReportingURL>
        <crashReportingEnabled>false</crashReportingEnabled>
        <stunKeepaliveStartS>0</stunKeepaliveStartS>
        <stunKeepaliveMinS>20</stunKeepaliveMinS>
        <stunServer>default</stunServer>
        <databaseTuning>auto</databaseTuning>
        <maxConcurrentIncomingRequestKiB>0</maxConcurrentIncomingRequestKiB>
        <announceLANAddresses>false</announceLANAddresses>
        <sendFullIndexOnUpgrade>false</sendFullIndexOnUpgrade>
        <connectionLimitEnough>0</connectionLimitEnough>
        <connectionLimitMax>0</connectionLimitMax>
        <insecureAllowOldTLSVersions>false</insecureAllowOldTLSVersions>
    </options>
</configuration>
XML
}

start_daemon() { # start_daemon <side>
  local s=$1
  # An old database replays its files as deletions: every start begins without one.
  rm -rf "$work/st-$s"/index-*.db
  HOME="$work/st-home" STNORESTART=1 STNOUPGRADE=1 \
    setsid syncthing serve --home="$work/st-$s" --no-browser --no-restart --no-upgrade \
    --no-default-folder >"$work/st-$s.log" 2>&1 &
  st_pid[$s]=$!
}
stop_daemons() {
  local s
  for s in "${sides[@]}"; do
    [ -n "${st_pid[$s]}" ] && kill -9 -- "-${st_pid[$s]}" 2>/dev/null
    [ -n "${st_pid[$s]}" ] && wait "${st_pid[$s]}" 2>/dev/null
    st_pid[$s]=''
  done
}
answers() { api "$1" GET /rest/system/ping | jq -e '.ping == "pong"' >/dev/null; }
dead() { ! kill -0 "${st_pid[$1]}" 2>/dev/null; }
answers_or_dead() { answers "$1" || dead "$1"; }
# The daemon listens where it was told: no one else took the port between the choice and the start.
listens() {
  api "$1" GET /rest/system/status |
    jq -e --arg a "tcp://127.0.0.1:${listen_port[$1]}" '.connectionServiceStatus[$a].error == null' >/dev/null
}

api_key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
mkdir -p "$work/st-home"
for s in "${sides[@]}"; do
  mkdir -p "$work/$s/.stfolder" "$work/home-$s" "$work/runtime-$s" "$work/tmp-$s"
  chmod 700 "$work/runtime-$s"
  cp "$program" "$work/$s/revisit"
  cp "$stignore" "$work/$s/.stignore"
  HOME="$work/st-home" syncthing generate --home="$work/st-$s" --no-default-folder >"$work/st-$s.log" 2>&1 ||
    abort "syncthing generate failed for $s"
  device_id[$s]=$(HOME="$work/st-home" syncthing serve --home="$work/st-$s" --device-id 2>/dev/null)
  [ -n "${device_id[$s]}" ] || abort "no device ID for $s"
done

started=''
for attempt in 1 2 3 4 5; do
  for s in "${sides[@]}"; do gui_port[$s]=$(free_port); listen_port[$s]=$(free_port); done
  [ "${gui_port[A]}" != "${gui_port[B]}" ] && [ "${listen_port[A]}" != "${listen_port[B]}" ] &&
    [ "${gui_port[A]}" != "${listen_port[B]}" ] && [ "${listen_port[A]}" != "${gui_port[B]}" ] || continue
  for s in "${sides[@]}"; do write_config "$s"; start_daemon "$s"; done
  ok=1
  for s in "${sides[@]}"; do
    wait_for 60 answers_or_dead "$s" && answers "$s" && listens "$s" || ok=''
  done
  [ -n "$ok" ] && { started=1; break; }
  echo "ports taken (attempt $attempt), choosing others"
  stop_daemons
done
[ -n "$started" ] || abort "the Syncthing daemons did not start on free ports"
pass "two Syncthing daemons answer on 127.0.0.1:${gui_port[A]} and 127.0.0.1:${gui_port[B]}"
for s in "${sides[@]}"; do wait_for 60 connected "$s" || abort "$s never connected to $(other "$s")"; done
pass "the daemons are connected (127.0.0.1:${listen_port[A]} <-> 127.0.0.1:${listen_port[B]})"
wait_for 60 settled || abort "the empty folders never came to rest"
pass "both folders idle, nothing needed"

# --- The two programs ----------------------------------------------------------------------------

start_display 131 170 || abort "no free X display from :131 to :170"

# The visits' dates are the day the programs start; either side of a midnight is accepted.
day_before=$(date +%Y/%m/%d/%w)
for s in "${sides[@]}"; do
  h="$work/home-$s"
  HOME="$h" XDG_CONFIG_HOME="$h/.config" XDG_DATA_HOME="$h/.local/share" XDG_CACHE_HOME="$h/.cache" \
    XDG_RUNTIME_DIR="$work/runtime-$s" TMPDIR="$work/tmp-$s" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    QT_LOGGING_RULES='revisit.refresh.info=true;revisit.conflicts.info=true' \
    QT_MESSAGE_PATTERN='%{time yyyy-MM-ddTHH:mm:ss.zzz} %{category}: %{message}' \
    setsid "$work/$s/revisit" >"$work/app-$s.log" 2>&1 &
  app_pid[$s]=$!
done
for s in "${sides[@]}"; do
  window[$s]=$(timeout 30 xdotool search --all --sync --onlyvisible --pid "${app_pid[$s]}" --name "^${title}\$" 2>/dev/null | head -n 1)
  [ -n "${window[$s]}" ] || abort "the window of $s did not appear"
done
day_after=$(date +%Y/%m/%d/%w)
pass "windows ${window[A]} (A) and ${window[B]} (B) appeared"

# Side by side, so that a click meant for one never lands on the other.
xdotool windowmove "${window[A]}" 0 0
xdotool windowmove "${window[B]}" 520 0
startup_done() {
  [ -d "$work/$1/data/hito2" ] && for f in kuiki talk moku yotei; do [ -f "$work/$1/data/$f.txt" ] || return 1; done
}
for s in "${sides[@]}"; do wait_for 20 startup_done "$s" || abort "the start-up files of $s did not appear"; done
wait_for 60 settled || abort "the start-up files did not come to rest on both sides"
pass "both programs started; their start-up files are the same on both sides"

# No window manager: the keyboard focus is set by hand before every key that matters.
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; }
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
changed_since() { ! cmp -s "$1" "$2"; }

# The entry page: the first person, a time and a talk, then F7 stores the visit.
store_visit() { # store_visit <side> <time> <talk>
  local s=$1 file="$work/$1/data/hito2/101"
  cp "$file" "$work/before-$s" 2>/dev/null || : >"$work/before-$s"
  focus "${window[$s]}"
  # F2 shows the person list with the focus on it; Down chooses the first person, F8 opens the entry.
  xdotool key F2 Down F8
  xdotool mousemove --window "${window[$s]}" 140 73 click 1
  xdotool type --delay 20 "$2"
  xdotool mousemove --window "${window[$s]}" 140 200 click 1
  xdotool type --delay 20 "$3"
  xdotool key F7
  wait_for 15 changed_since "$work/before-$s" "$file"
}

contains() { # contains <file> <file of the bytes to find in it>
  local LC_ALL=C haystack needle
  haystack=$(cat "$1"; printf x)
  needle=$(cat "$2"; printf x)
  needle=${needle%x}
  [[ "$haystack" == *"$needle"* ]]
}
# CP932 by hand: ● 81 9C, the ideographic space 81 40, ･ A5; the weekdays Sunday first.
weekdays=('\x93\xfa' '\x8c\x8e' '\x89\xce' '\x90\x85' '\x96\xd8' '\x8b\xe0' '\x93\x79')
record() { # record <yyyy/mm/dd/w> <time> <talk>
  local ymd=${1%/*} weekday=${1##*/}
  printf "\x81\x9c\x81\x40\x81\x40%s/${weekdays[$weekday]}\xa5\xa5\xa5%s\r\n\x81\x40%s\r\n" "$ymd" "$2" "$3"
}
# The record as the program dates it: the start day, or the next one past a midnight.
record_file() { # record_file <out> <time> <talk> [file it should match]
  record "$day_before" "$2" "$3" >"$1"
  if [ -n "${4:-}" ] && [ "$day_after" != "$day_before" ] && ! contains "$4" "$1"; then
    record "$day_after" "$2" "$3" >"$1"
  fi
}
same_bytes() { # same_bytes <label> <file> <expected>
  if [ ! -f "$2" ]; then fail "$1: $2 is missing"; return 1; fi
  if cmp -s "$3" "$2"; then pass "$1"; return 0; fi
  fail "$1 differs"
  echo "  expected:"; od -An -tx1 "$3" | sed 's/^/   /'
  echo "  found:";    od -An -tx1 "$2" | sed 's/^/   /'
  return 1
}
# The last figures a side's cover page showed, as its log tells them.
last_counts() { sed -n 's/^[^ ]* revisit\.refresh: cover counted: //p' "$work/app-$1.log" | tail -n 1; }
counts_are() { [ "$(last_counts "$1")" = "$2" ]; }
log_time() { # log_time <side> <message>: the time stamp of the first log line ending in it, in seconds
  local stamp
  stamp=$(grep -- " $2\$" "$work/app-$1.log" | head -n 1 | cut -d' ' -f1)
  [ -n "$stamp" ] && date -d "$stamp" +%s.%N
}
mtime() { stat -c '%.9Y' "$1"; }

# --- a. A registers a person; B's window lists it -------------------------------------------------

focus "${window[A]}"
xdotool key F3
xdotool mousemove --window "${window[A]}" 150 68 click 1
xdotool type --delay 20 'Tanaka'
xdotool key F2
dialog=$(timeout 10 xdotool search --all --sync --onlyvisible --pid "${app_pid[A]}" --name '^ご確認' 2>/dev/null | head -n 1)
[ -n "$dialog" ] || abort "A did not ask whether to save the new person"
wait_for 3 has_focus "$dialog" || focus "$dialog"
xdotool key Return
registered() { [ -s "$work/A/data/hito.kelo" ]; }
wait_for 10 registered || abort "A wrote no data/hito.kelo after OK"
written=$(mtime "$work/A/data/hito.kelo")
printf '101  Tanaka\r\n' >"$work/hito.kelo.expected"
same_bytes "A's data/hito.kelo" "$work/A/data/hito.kelo" "$work/hito.kelo.expected" || abort "A's registry is wrong"
arrived() { cmp -s "$work/A/data/hito.kelo" "$work/B/data/hito.kelo"; }
wait_for 30 arrived || abort "A's data/hito.kelo never reached B"
echo "TIME: the registry reached B's folder $(seconds_since "$written" "$(now)") s after A wrote it"
pass "the bytes of data/hito.kelo reached B"

# A's cover page: entry left through F1 (which keeps the new person's record file, still empty).
focus "${window[A]}"
xdotool key F1
cover_never_1() { counts_are A 'long=0 weekday=0 never=1 planned=0'; }
cover_shown=1
if wait_for 20 cover_never_1; then
  pass "A's cover page counts the new person as never visited: $(last_counts A)"
else
  fail "A's cover page never logged 'cover counted: long=0 weekday=0 never=1 planned=0' (last: '$(last_counts A)')"
  cover_shown=''
fi
wait_for 60 settled || abort "the new person's record file did not come to rest on both sides"

# B chooses the first person of its entry page's list and stores a visit: the record file of
# number 101 is written only when B's window lists A's person.
record_file "$work/b1" '9:00-10:00' 'B saw Tanaka first 1'
store_visit B '9:00-10:00' 'B saw Tanaka first 1' || abort "B stored no visit: its person list did not show A's person"
b_wrote=$(mtime "$work/B/data/hito2/101")
record_file "$work/b1" '9:00-10:00' 'B saw Tanaka first 1' "$work/B/data/hito2/101"
same_bytes "B's window lists A's person: B's visit for 101 stored" "$work/B/data/hito2/101" "$work/b1" ||
  abort "B's record file is wrong"

# --- b. B's visit shows on A's cover page, which stayed on show -----------------------------------

# The visit is of today: today's weekday is its person's best.
cover_never_0() { counts_are A 'long=0 weekday=1 never=0 planned=0'; }
reached_a() { cmp -s "$work/b1" "$work/A/data/hito2/101"; }
wait_for 30 reached_a && pass "B's visit reached A's folder byte for byte" || fail "B's visit never reached A's folder"
if [ -n "$cover_shown" ] && wait_for 30 cover_never_0; then
  seen=$(log_time A 'revisit.refresh: cover counted: long=0 weekday=1 never=0 planned=0')
  pass "A's cover page counted B's visit without a restart: $(last_counts A)"
  [ -n "$seen" ] && echo "TIME: B's visit showed on A's cover page $(seconds_since "$b_wrote" "$seen") s after B wrote it"
else
  fail "A's cover page never counted B's visit (last 'cover counted:' line: '$(last_counts A)')"
fi
kill -0 "${app_pid[A]}" 2>/dev/null && pass "A ran on throughout" || abort "A ended"
wait_for 60 settled || abort "B's visit did not come to rest on both sides"

# --- c. both store a visit in record file 101 at once ---------------------------------------------

peer_query() { echo "device=${device_id[$(other "$1")]}"; }
for s in "${sides[@]}"; do api "$s" POST "/rest/system/pause?$(peer_query "$s")" >/dev/null || abort "$s did not pause"; done
for s in "${sides[@]}"; do wait_for 30 disconnected "$s" || abort "$s stayed connected after the pause"; done
pass "the devices are paused"
store_visit A '10:00-11:00' 'A met Tanaka again 22' || abort "A stored no visit"
store_visit B '14:00-15:00' 'B met Tanaka later 333' || abort "B stored no visit"
record_file "$work/a2" '10:00-11:00' 'A met Tanaka again 22' "$work/A/data/hito2/101"
record_file "$work/b2" '14:00-15:00' 'B met Tanaka later 333' "$work/B/data/hito2/101"
# Both back on the cover page, where the conflict notice is shown.
for s in "${sides[@]}"; do focus "${window[$s]}"; xdotool key F1; done
cat "$work/a2" "$work/b1" >"$work/a-side"
cat "$work/b2" "$work/b1" >"$work/b-side"
same_bytes "A's visit stored on A while paused" "$work/A/data/hito2/101" "$work/a-side" || abort "A's record file is wrong"
same_bytes "B's visit stored on B while paused" "$work/B/data/hito2/101" "$work/b-side" || abort "B's record file is wrong"
# Each daemon has both changes in its index before the devices meet again (the scan returns when done).
for s in "${sides[@]}"; do api "$s" POST "/rest/db/scan?folder=$folder_id" >/dev/null || abort "$s did not scan"; done
for s in "${sides[@]}"; do api "$s" POST "/rest/system/resume?$(peer_query "$s")" >/dev/null || abort "$s did not resume"; done
for s in "${sides[@]}"; do wait_for 60 connected "$s" || abort "$s did not connect again after the resume"; done
pass "the devices are resumed"

conflict_copies() { find "$work/A/data" "$work/B/data" -name '*.sync-conflict-*' 2>/dev/null; }
some_copy() { [ -n "$(conflict_copies)" ]; }
wait_for 60 some_copy || abort "no conflict copy appeared in data/hito2 on either side"
pass "a conflict copy appeared: $(conflict_copies | sed "s|$work/||" | tr '\n' ' ')"
wait_for 60 settled || abort "the conflict did not come to rest on both sides"
copies=$(find "$work/B/data/hito2" -name '101.sync-conflict-*' | wc -l)
[ "$copies" -eq 1 ] || abort "B holds $copies conflict copies of 101, not one"

last_conflicts() { sed -n 's/^[^ ]* revisit\.conflicts: conflicts listed: //p' "$work/app-$1.log" | tail -n 1; }
conflicts_are() { [ "$(last_conflicts "$1")" = "$2" ]; }
wait_for 30 conflicts_are B 1 || abort "B's window never listed the conflict copy (last 'conflicts listed:' line: '$(last_conflicts B)')"
pass "B's window lists the conflict copy"

# B's conflict window by keys: list → こちらの内容 → あちらの内容 → こちらを残す → あちらを残す
# → 両方の記録をまとめる, Space presses it.
focus "${window[B]}"
xdotool key ctrl+shift+k
box=$(timeout 15 xdotool search --all --sync --onlyvisible --pid "${app_pid[B]}" --name "^${conflict_title}\$" 2>/dev/null | head -n 1)
[ -n "$box" ] || abort "Ctrl+Shift+K did not open B's window '$conflict_title'"
pass "B's conflict window $box opened"
wait_for 3 has_focus "$box" || focus "$box"
xdotool key Tab Tab Tab Tab Tab space
resolved() { grep -qx '[^ ]* revisit\.conflicts: resolved: merged data/hito2/101' "$work/app-B.log"; }
wait_for 30 resolved || abort "B never logged 'resolved: merged data/hito2/101'"
merged=$(mtime "$work/B/data/hito2/101")
pass "B merged both records"
no_copy_settled() { [ -z "$(conflict_copies)" ] && settled; }
wait_for 60 no_copy_settled || abort "the merge did not come to rest on both sides without a conflict copy"
for s in "${sides[@]}"; do
  if wait_for 30 conflicts_are "$s" 0; then pass "$s's window lists no conflict copy any more"; else
    fail "$s's window still lists a conflict copy (last 'conflicts listed:' line: '$(last_conflicts "$s")')"; fi
done
# The first time A's window showed the copy gone after it had shown it.
seen=$(awk '/ revisit\.conflicts: conflicts listed: / { if ($NF != "0") listed = 1; else if (listed) { print $1; exit } }' "$work/app-A.log")
[ -n "$seen" ] && echo "TIME: B's merge showed in A's window $(seconds_since "$merged" "$(date -d "$seen" +%s.%N)") s after B wrote it"

# Nothing lost: every visit ever stored stands whole in the final file on both sides, once each.
for s in "${sides[@]}"; do
  file="$work/$s/data/hito2/101"
  size=$(stat -c %s "$file")
  all=1
  for v in b1 a2 b2; do contains "$file" "$work/$v" || { fail "$s's record file lost the visit $v"; all=''; }; done
  expected_size=$(cat "$work/b1" "$work/a2" "$work/b2" | wc -c)
  if [ -n "$all" ] && [ "$size" -eq "$expected_size" ]; then
    pass "$s's data/hito2/101 holds the three visits, each once, nothing else"
  else
    fail "$s's data/hito2/101 is not the three visits ($size bytes, $expected_size expected)"
    od -An -c "$file" | sed 's/^/   /'
  fi
done
cmp -s "$work/A/data/hito2/101" "$work/B/data/hito2/101" && pass "data/hito2/101 is the same on both sides" ||
  fail "data/hito2/101 differs between the sides"
same_bytes "A's data/hito.kelo at the end" "$work/A/data/hito.kelo" "$work/hito.kelo.expected"
same_bytes "B's data/hito.kelo at the end" "$work/B/data/hito.kelo" "$work/hito.kelo.expected"
left=$(find "$work/A" "$work/B" -name '*.sync-conflict-*' 2>/dev/null)
[ -z "$left" ] && pass "no conflict copy left on either side" || fail "conflict copies left: $left"
# Each computer's lock stays its own: the sync carried neither over the other.
for s in "${sides[@]}"; do
  holder=$(head -n 1 "$work/$s/.再訪問ノート使用中.lock" 2>/dev/null)
  [ "$holder" = "${app_pid[$s]}" ] && pass "$s's lock names $s's own program" ||
    fail "$s's lock names '$holder', not $s's program ${app_pid[$s]}"
done
temporaries=$(find "$work/A/data" "$work/B/data" -name '.syncthing.*.tmp' 2>/dev/null | sed "s|$work/||" | tr '\n' ' ')
[ -n "$temporaries" ] && echo "note: Syncthing's own temporaries, not conflict copies, stood beside the data: $temporaries"

# --- The end: both programs close with F6, both daemons through their REST API --------------------

gone() { ! kill -0 "${app_pid[$1]}" 2>/dev/null; }
for s in "${sides[@]}"; do
  focus "${window[$s]}"
  xdotool key F6
  if wait_for 20 gone "$s"; then
    wait "${app_pid[$s]}"; status=$?
    app_pid[$s]=''
    [ "$status" -eq 0 ] && pass "F6 closed $s (exit 0)" || fail "$s exited with $status after F6"
  else
    fail "$s did not close after F6"
  fi
done
for s in "${sides[@]}"; do api "$s" POST /rest/system/shutdown >/dev/null || fail "$s refused to shut down"; done
for s in "${sides[@]}"; do
  if wait_for 30 dead "$s"; then wait "${st_pid[$s]}" 2>/dev/null; st_pid[$s]=''; else fail "syncthing $s did not shut down"; fi
done

if [ "$failures" -ne 0 ]; then
  show_logs
  echo "two_computers: $failures check(s) failed"
  exit 1
fi
echo "two_computers: all checks passed"
