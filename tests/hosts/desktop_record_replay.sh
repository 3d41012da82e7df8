#!/usr/bin/env bash
# The desktop's recording replays on the headless host: huedrop runs in a virtual X
# server with --record, gets clicks (the daily gift's OK, Play, tiles) and the back key,
# is closed, and prints the summary of where it stopped; huedrop-headless --replay must
# print the same line. The clicks need not land at any particular moment: whatever the
# desktop did, the replay must end where it ended.
#   desktop_record_replay.sh HUEDROP HUEDROP_HEADLESS
set -euo pipefail
DESKTOP="$1"; HEADLESS="$2"
source "$(dirname "$0")/virtual_display.sh"

# A 320 x 568 window shows the 640 x 1136 design area at half size (y down in pixels).
HOME="$TMP" XDG_DATA_HOME="$TMP" ASAN_OPTIONS=detect_leaks=0 \
  "$DESKTOP" --size 320x568 --lang en_US --record "$TMP/desktop.replay" >"$TMP/desktop.log" 2>&1 &
GAME=$!
WIN=$(xdotool search --sync --onlyvisible --pid "$GAME" | head -1)
click() { xdotool mousemove --window "$WIN" "$1" "$2" click 1; sleep "$3"; }
sleep 7
click 280 428 1    # the daily gift's OK
click 160 334 6    # Play, the level intro, the drop-in
for x in 16 48 80 112 144; do click "$x" 452 0.3; click "$x" 452 0.8; done
xdotool key --window "$WIN" Escape
sleep 1
kill -TERM "$GAME"  # closing: the app goes to the background, then quits
wait "$GAME"
GAME=
cat "$TMP/desktop.log"
want=$(grep '^replay: ' "$TMP/desktop.log")
got=$("$HEADLESS" --replay "$TMP/desktop.replay" | grep '^replay: ')
echo "desktop:  $want"
echo "headless: $got"
[[ -n "$want" && "$want" == "$got" ]]
