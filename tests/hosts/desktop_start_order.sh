#!/usr/bin/env bash
# The desktop's start in a virtual X server: the first frame (the splash colour and logo)
# is shown before the sound device is looked for, and the device still comes (on the
# dummy driver) once it is: huedrop --report-start prints both moments in the order they
# happened. The software rasteriser (Xvfb has no GPU) draws on the window's thread: it
# starts none of its own unless LP_NUM_THREADS asks for them.
#   desktop_start_order.sh HUEDROP
set -euo pipefail
DESKTOP="$1"
source "$(dirname "$0")/virtual_display.sh"

# Starts the game with its report going to LOG, waits for a line matching PATTERN, counts
# the rasteriser's threads into RASTERISERS, and stops the game.
run_until() {  # log pattern [VAR=value ...]
  local log="$1" pattern="$2"
  shift 2
  env HOME="$TMP" XDG_DATA_HOME="$TMP" ASAN_OPTIONS=detect_leaks=0 "$@" "$DESKTOP" --size 320x568 --report-start \
    >"$log" 2>&1 &
  GAME=$!
  for _ in $(seq 100); do
    grep -q "$pattern" "$log" && break
    sleep 0.1
  done
  RASTERISERS=$( (grep -l "^llvmpipe-" /proc/"$GAME"/task/*/comm 2>/dev/null || true) | wc -l)
  kill -TERM "$GAME"
  wait "$GAME" || true
  GAME=
}

run_until "$TMP/start.log" "sound device .* after the first frame"
cat "$TMP/start.log"
shown=$(grep -n "first frame shown" "$TMP/start.log" | head -1 | cut -d: -f1)
sound=$(grep -n "sound device opened after the first frame" "$TMP/start.log" | head -1 | cut -d: -f1)
[[ -n "$shown" ]] || { echo "FAIL: the first frame was never shown"; exit 1; }
[[ -n "$sound" ]] || { echo "FAIL: the sound device did not open after the first frame"; exit 1; }
(( sound > shown )) || { echo "FAIL: the sound device was reported before the first frame"; exit 1; }
if grep -q "no sound device" "$TMP/start.log"; then echo "FAIL: the dummy sound device did not open"; exit 1; fi
echo "first frame at line $shown, sound device at line $sound"
(( RASTERISERS == 0 )) || { echo "FAIL: the software rasteriser started $RASTERISERS threads of its own"; exit 1; }

# Asked for two, it has two.
run_until "$TMP/asked.log" "first frame shown" LP_NUM_THREADS=2
(( RASTERISERS == 2 )) || { echo "FAIL: LP_NUM_THREADS=2 gave $RASTERISERS rasteriser threads"; exit 1; }
echo "rasteriser threads: none by default, two when asked for two"
