#!/usr/bin/env bash
# CPU of the desktop window on the game's screens, under a virtual X server (Mesa's
# software renderer), each measured over a window of seconds as a percentage of one core,
# with frames drawn and pixels drawn per second from the headless host's --stats over the
# same moments. The screens:
#   gift   the first start's daily gift (its button pulsing)
#   menu   the main menu (Play pulsing)
#   board  a still board
#   pause  the pause dialog (Continue pulsing)
#   clear  the level-clear panel: a prepared store holds a saved board of one pair with a
#          score above the first level's target; Continue, two taps on the pair, and the
#          level ends won
# Each screen runs twice: with the kept picture (frames drawn from damage) and with
# HUEDROP_KEEP_PICTURE=0 (every frame whole), so the two compare. The damage-drawn figure
# is also split by thread: the game's own (its main thread and the libraries' helpers),
# the software renderer's (Mesa's llvmpipe threads: none, since the window has it draw on
# its own thread, unless LP_NUM_THREADS asks for them) and the sound device's.
#   tools/perf/screens_cpu.sh [build dir=build] [window seconds=10]
#   SCREENS="menu clear"      only these screens
#   PEERS="name=command args; other=command"  also run each given command under the same
#          virtual display (its own scratch HOME), wait PEER_SETTLE seconds (default 7), and
#          measure its CPU over the same window, printed after ours; nothing is installed
# The figures are the median of ROUNDS runs (default 1).
set -euo pipefail
BUILD="${1:-build}"; WINDOW="${2:-10}"; ROUNDS="${ROUNDS:-1}"; PEER_SETTLE="${PEER_SETTLE:-7}"
GAME="$BUILD/hosts/desktop/huedrop"; HEADLESS="$BUILD/hosts/headless/huedrop-headless"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
[[ -x "$GAME" && -x "$HEADLESS" ]] || { echo "build the game first: $GAME, $HEADLESS"; exit 1; }
TMP=$(mktemp -d)
cleanup() {
  [[ -n "${PEER:-}" ]] && kill -- "-$PEER" 2>/dev/null
  kill "${PID:-}" "${XVFB:-}" 2>/dev/null || true; rm -rf "$TMP"
}
trap cleanup EXIT
DISPLAY_NO=$(( 90 + RANDOM % 400 ))
Xvfb ":$DISPLAY_NO" -screen 0 1280x1280x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$DISPLAY_NO" SDL_AUDIODRIVER=dummy
sleep 1
HZ=$(getconf CLK_TCK)
# CPU ticks of the given processes (a peer's whole process group: it may be a launcher).
ticks() {
  local total=0 pid
  for pid in "$@"; do
    [[ -r "/proc/$pid/stat" ]] && total=$(( total + $(awk '{print $14 + $15}' "/proc/$pid/stat") ))
  done
  echo "$total"
}
# The game's CPU ticks split by thread: the software renderer's own threads (Mesa's
# llvmpipe names them), the sound device's, and the rest (the game's main thread, Xlib).
split_ticks() {  # pid: "game renderer sound"
  local game=0 renderer=0 sound=0 task comm t
  for task in /proc/"$1"/task/*; do
    [[ -r "$task/stat" ]] || continue
    comm=$(cat "$task/comm" 2>/dev/null || true)
    t=$(awk '{print $14 + $15}' "$task/stat" 2>/dev/null || echo 0)
    case "$comm" in
      llvmpipe-*) renderer=$(( renderer + t ));;
      SDLAudio*) sound=$(( sound + t ));;
      *) game=$(( game + t ));;
    esac
  done
  echo "$game $renderer $sound"
}
percent() { awk -v t0="$1" -v t1="$2" -v s0="$3" -v s1="$4" -v hz="$HZ" 'BEGIN { printf "%.2f", 100 * (t1 - t0) / hz / (s1 - s0) }'; }
median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The median of each column of the lines read.
median_columns() {
  local lines col out=()
  lines=$(cat)
  for col in $(seq "$(head -1 <<<"$lines" | wc -w)"); do
    out+=("$(awk -v c="$col" '{ print $c }' <<<"$lines" | tr '\n' ' ' | median)")
  done
  echo "${out[*]}"
}

# A tap at design coordinates (640 x 1136, y up) on the 640 x 1136 window.
tap() { xdotool mousemove --window "$WIN" "$1" $(( 1136 - $2 )) click 1; }
# Steps to each screen: the same in the window (seconds, taps, keys) and headless.
gift_steps()  { sleep 7; }
menu_steps()  { gift_steps; tap 560 280; sleep 2; }
board_steps() { menu_steps; tap 320 468; sleep 9; }
pause_steps() { board_steps; xdotool key --window "$WIN" p; sleep 1.5; }
# The gift was taken in the prepared store: the menu offers Continue, the board comes back
# with its pair at the bottom left, two taps clear it, the count-up runs, the panel comes.
clear_steps() { sleep 7; tap 320 371; sleep 6; tap 32 232; sleep 0.5; tap 32 232; sleep 7; }
HEADLESS_GIFT="--wait 7"
HEADLESS_MENU="$HEADLESS_GIFT --tap 560,280 --wait 2"
HEADLESS_BOARD="$HEADLESS_MENU --tap 320,468 --wait 9"
HEADLESS_PAUSE="$HEADLESS_BOARD --key p --wait 1.5"
HEADLESS_CLEAR="--wait 7 --tap 320,371 --wait 6 --tap 32,232 --wait 0.5 --tap 32,232 --wait 7"

# The store for the level-clear panel, in the data folder both hosts are given: the first
# start (splash, the daily gift taken) on the headless host on today's clock, then a saved
# board of the first level: one pair of the first colour in the bottom-left corner, the
# run's score above the level's target. The board is a stored QuickLZ packet (flag 0x44:
# short header, not compressed), as the store reads it.
prepare_clear() {  # data folder
  local data="$1"
  mkdir -p "$data"
  # shellcheck disable=SC2086
  HOME="$TMP/home" "$HEADLESS" --size 640x1136 --real-clock --writable "$data" $HEADLESS_MENU >/dev/null 2>&1
  python3 - "$data/UserData.db" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
cells = bytearray(100)
cells[0] = cells[1] = 1  # row 0 is the bottom row
packet = bytes([0x44, 3 + len(cells), len(cells)]) + bytes(cells)
with db:
    db.execute("create table if not exists blobDB (key TEXT PRIMARY KEY, value BLOB)")
    for key, value in (("have_map", "1"), ("curr_map", "0"), ("last_score", "5000"), ("level_score", "0")):
        db.execute("insert or replace into valDB values(?, ?)", (key, value))
    db.execute("insert or replace into blobDB(key, value) values('MapData', ?)", (packet,))
db.close()
EOF
}

measure() {  # screen keep
  local screen="$1" keep="$2"
  rm -rf "$TMP/home"; mkdir -p "$TMP/home"
  [[ "$screen" == clear ]] && prepare_clear "$TMP/home/huedrop"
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
  local a b s0 s1 i out=()
  read -ra a <<<"$(split_ticks "$PID")"; s0=$(date +%s.%N)
  sleep "$WINDOW"
  read -ra b <<<"$(split_ticks "$PID")"; s1=$(date +%s.%N)
  kill "$PID" 2>/dev/null || true; wait "$PID" 2>/dev/null || true; PID=""
  [[ "$keep" == 1 ]] && cp "$TMP/out.log" "$TMP/kept.log"
  # All threads, then the game's, the renderer's and the sound's share of it.
  out+=("$(percent $(( a[0] + a[1] + a[2] )) $(( b[0] + b[1] + b[2] )) "$s0" "$s1")")
  for i in 0 1 2; do out+=("$(percent "${a[i]}" "${b[i]}" "$s0" "$s1")"); done
  echo "${out[*]}"
}

# Frames and pixels drawn per second over 5 s of the same moment, on the headless host.
drawn() {  # screen steps...
  local out clock=""
  rm -rf "$TMP/home"; mkdir -p "$TMP/home/huedrop"
  if [[ "$1" == clear ]]; then
    prepare_clear "$TMP/home/huedrop"
    clock="--real-clock --writable $TMP/home/huedrop"
  fi
  # shellcheck disable=SC2086
  out=$(HOME="$TMP/home" "$HEADLESS" --size 640x1136 --seed 5 $clock $2 --stats --wait 5 --stats 2>/dev/null | grep "^frames")
  echo "$out" | awk -F'[ ,]+' 'NR == 1 { f0 = $5; p0 = $8 } NR == 2 { printf "%.1f frames/s, %.0f pixels/s", ($5 - f0) / 5, ($8 - p0) / 5 }'
}

rounds() {  # what to run ROUNDS times, printing the median of each figure it prints
  local _
  for _ in $(seq "$ROUNDS"); do "$@"; echo; done | grep . | median_columns
}

SCREENS="${SCREENS:-gift menu board pause clear}"
printf "%-14s %12s %22s %12s   %s\n" screen "damage cpu%" "(game/renderer/sound)" "whole cpu%" "drawn (headless, damage)"
for screen in $SCREENS; do
  read -ra damage <<<"$(rounds measure "$screen" 1)"
  read -ra whole <<<"$(rounds measure "$screen" 0)"
  case "$screen" in
    gift) steps="$HEADLESS_GIFT";; menu) steps="$HEADLESS_MENU";; board) steps="$HEADLESS_BOARD";;
    pause) steps="$HEADLESS_PAUSE";; clear) steps="$HEADLESS_CLEAR";;
    *) echo "unknown screen $screen"; exit 1;;
  esac
  printf "%-14s %12s %22s %12s   %s\n" "$screen" "${damage[0]}" "${damage[1]}/${damage[2]}/${damage[3]}" "${whole[0]}" \
    "$(drawn "$screen" "$steps")"
done
grep -h "picture kept by" "$TMP/kept.log" 2>/dev/null | head -1 || true

# Other programs the person running this names, each under the same display and window.
measure_peer() {  # command
  rm -rf "$TMP/peer"; mkdir -p "$TMP/peer"
  HOME="$TMP/peer" XDG_DATA_HOME="$TMP/peer" setsid bash -c "$1" >"$TMP/peer.log" 2>&1 &
  PEER=$!
  sleep "$PEER_SETTLE"
  local t0 t1 s0 s1
  # shellcheck disable=SC2046
  t0=$(ticks $(pgrep -g "$PEER")); s0=$(date +%s.%N)
  sleep "$WINDOW"
  # shellcheck disable=SC2046
  t1=$(ticks $(pgrep -g "$PEER")); s1=$(date +%s.%N)
  kill -- "-$PEER" 2>/dev/null || true; wait "$PEER" 2>/dev/null || true; PEER=""
  percent "$t0" "$t1" "$s0" "$s1"
}
if [[ -n "${PEERS:-}" ]]; then
  printf "\n%-14s %12s   (after %s s on its first screen)\n" peer "cpu%" "$PEER_SETTLE"
  IFS=';' read -ra entries <<<"$PEERS"
  for entry in "${entries[@]}"; do
    entry="${entry#"${entry%%[![:space:]]*}"}"
    [[ -z "$entry" ]] && continue
    [[ "$entry" == *=* ]] || { echo "a peer is name=command: $entry"; exit 1; }
    printf "%-14s %12s\n" "${entry%%=*}" "$(rounds measure_peer "${entry#*=}")"
  done
fi
