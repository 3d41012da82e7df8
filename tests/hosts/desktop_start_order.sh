#!/usr/bin/env bash
# The desktop's start in a virtual X server: the first frame (the splash colour and logo)
# is shown before the sound device is looked for, and the device still comes (on the
# dummy driver) once it is: huedrop --report-start prints both moments in the order they
# happened.
#   desktop_start_order.sh HUEDROP
set -euo pipefail
DESKTOP="$1"
TMP=$(mktemp -d)
cleanup() { kill "${GAME:-}" "${XVFB:-}" 2>/dev/null || true; rm -rf "$TMP"; }
trap cleanup EXIT
for _ in 1 2 3 4 5; do  # a free display number
  DISPLAY_NO=$(( 100 + RANDOM % 800 ))
  [[ -e "/tmp/.X11-unix/X$DISPLAY_NO" || -e "/tmp/.X$DISPLAY_NO-lock" ]] || break
done
Xvfb ":$DISPLAY_NO" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$DISPLAY_NO"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

HOME="$TMP" XDG_DATA_HOME="$TMP" ASAN_OPTIONS=detect_leaks=0 "$DESKTOP" --size 320x568 --report-start >"$TMP/start.log" 2>&1 &
GAME=$!
for _ in $(seq 100); do
  grep -q "sound device .* after the first frame" "$TMP/start.log" && break
  sleep 0.1
done
kill -TERM "$GAME"
wait "$GAME" || true
GAME=
cat "$TMP/start.log"
shown=$(grep -n "first frame shown" "$TMP/start.log" | head -1 | cut -d: -f1)
sound=$(grep -n "sound device opened after the first frame" "$TMP/start.log" | head -1 | cut -d: -f1)
[[ -n "$shown" ]] || { echo "FAIL: the first frame was never shown"; exit 1; }
[[ -n "$sound" ]] || { echo "FAIL: the sound device did not open after the first frame"; exit 1; }
(( sound > shown )) || { echo "FAIL: the sound device was reported before the first frame"; exit 1; }
if grep -q "no sound device" "$TMP/start.log"; then echo "FAIL: the dummy sound device did not open"; exit 1; fi
echo "first frame at line $shown, sound device at line $sound"
