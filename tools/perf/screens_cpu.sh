#!/usr/bin/env bash
# CPU of the desktop window on the game's screens, under a virtual X server (Mesa's
# software renderer): the main menu (Play pulsing), a still board, the pause dialog
# (Continue pulsing), each measured over a window of seconds as a percentage of one
# core, with frames drawn and pixels drawn per second from the headless host's --stats
# over the same moments. Each screen runs twice: with the kept picture (frames drawn from
# damage) and with HUEDROP_KEEP_PICTURE=0 (every frame whole), so the two compare.
#   tools/perf/screens_cpu.sh [build dir=build] [window seconds=10]
set -euo pipefail
BUILD="${1:-build}"; WINDOW="${2:-10}"
GAME="$BUILD/hosts/desktop/huedrop"; HEADLESS="$BUILD/hosts/headless/huedrop-headless"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (apt-get install xvfb xdotool)"; exit 1; }
done
[[ -x "$GAME" && -x "$HEADLESS" ]] || { echo "build the game first: $GAME, $HEADLESS"; exit 1; }
TMP=$(mktemp -d)
cleanup() { kill "${PID:-}" "${XVFB:-}" 2>/dev/null || true; rm -rf "$TMP"; }
trap cleanup EXIT
DISPLAY_NO=$(( 90 + RANDOM % 400 ))
Xvfb ":$DISPLAY_NO" -screen 0 1280x1280x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$DISPLAY_NO" SDL_AUDIODRIVER=dummy
sleep 1
HZ=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# A tap at design coordinates (640 x 1136, y up) on the 640 x 1136 window.
tap() { xdotool mousemove --window "$WIN" "$1" $(( 1136 - $2 )) click 1; }
# Steps to each screen: the same in the window (seconds, taps, keys) and headless.
menu_steps()  { sleep 7; tap 560 280; sleep 2; }
board_steps() { menu_steps; tap 320 468; sleep 9; }
pause_steps() { board_steps; xdotool key --window "$WIN" p; sleep 1.5; }
HEADLESS_MENU="--wait 7 --tap 560,280 --wait 2"
HEADLESS_BOARD="$HEADLESS_MENU --tap 320,468 --wait 9"
HEADLESS_PAUSE="$HEADLESS_BOARD --key p --wait 1.5"

measure() {  # screen keep
  local screen="$1" keep="$2"
  rm -rf "$TMP/home"; mkdir -p "$TMP/home"
  HOME="$TMP/home" XDG_DATA_HOME="$TMP/home" HUEDROP_KEEP_PICTURE="$keep" HUEDROP_SHOW_KEEPING=1 \
    "$GAME" --size 640x1136 >"$TMP/out.log" 2>&1 &
  PID=$!
  WIN=""
  for _ in $(seq 50); do
    WIN=$(xdotool search --name "Hue Drop" 2>/dev/null | head -1 || true)
    [[ -n "$WIN" ]] && break
    sleep 0.1
  done
  [[ -n "$WIN" ]] || { echo "no window"; cat "$TMP/out.log"; exit 1; }
  "${screen}_steps"
  local t0 t1 s0 s1
  t0=$(ticks "$PID"); s0=$(date +%s.%N)
  sleep "$WINDOW"
  t1=$(ticks "$PID"); s1=$(date +%s.%N)
  kill "$PID" 2>/dev/null || true; wait "$PID" 2>/dev/null || true; PID=""
  [[ "$keep" == 1 ]] && cp "$TMP/out.log" "$TMP/kept.log"
  awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$HZ" 'BEGIN { printf "%.2f", 100 * (t1 - t0) / hz / (s1 - s0) }'
}

# Frames and pixels drawn per second over 5 s of the same moment, on the headless host.
drawn() {  # steps...
  local out
  out=$(HOME="$TMP/home" "$HEADLESS" --size 640x1136 --seed 5 $1 --stats --wait 5 --stats 2>/dev/null | grep "^frames")
  echo "$out" | awk -F'[ ,]+' 'NR == 1 { f0 = $5; p0 = $8 } NR == 2 { printf "%.1f frames/s, %.0f pixels/s", ($5 - f0) / 5, ($8 - p0) / 5 }'
}

SCREENS="${SCREENS:-menu board pause}"
printf "%-14s %12s %12s   %s\n" screen "damage cpu%" "whole cpu%" "drawn (headless, damage)"
for screen in $SCREENS; do
  damage=$(measure "$screen" 1)
  whole=$(measure "$screen" 0)
  case "$screen" in menu) steps="$HEADLESS_MENU";; board) steps="$HEADLESS_BOARD";; pause) steps="$HEADLESS_PAUSE";; esac
  printf "%-14s %12s %12s   %s\n" "$screen" "$damage" "$whole" "$(drawn "$steps")"
done
grep -h "picture kept by" "$TMP/kept.log" 2>/dev/null | head -1 || true
