#!/usr/bin/env bash
# The desktop window made larger than its first size, by --size and then by hand, while it
# keeps its picture: it goes on drawing (the X server refused the copy of a frame drawn
# into buffers of the old size, and the game died on the X error).
#   desktop_resize.sh HUEDROP
set -euo pipefail
DESKTOP="$1"
source "$(dirname "$0")/virtual_display.sh"

# On a 1280 x 1024 screen the window opens 519 x 921, then takes the asked size.
HOME="$TMP" XDG_DATA_HOME="$TMP" ASAN_OPTIONS=detect_leaks=0 "$DESKTOP" --size 640x900 >"$TMP/game.log" 2>&1 &
GAME=$!
WIN=$(timeout 20 xdotool search --sync --onlyvisible --pid "$GAME" | head -1 || true)
[[ -n "$WIN" ]] || { cat "$TMP/game.log"; echo "FAIL: no window"; exit 1; }
sleep 3
for size in "700 1000" "500 800" "760 1010"; do
  # shellcheck disable=SC2086
  xdotool windowsize "$WIN" $size
  sleep 1.5
  kill -0 "$GAME" 2>/dev/null || { cat "$TMP/game.log"; echo "FAIL: the game died after the window became $size"; exit 1; }
done
if grep -q "X Error" "$TMP/game.log"; then cat "$TMP/game.log"; echo "FAIL: an X error"; exit 1; fi
kill -TERM "$GAME"
wait "$GAME" || true
GAME=
echo "drew on through 640 x 900 and three resizes"
