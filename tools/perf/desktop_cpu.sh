#!/usr/bin/env bash
# CPU use of the desktop window under a virtual X server: starts the given huedrop
# binary in Xvfb, lets it settle, then reports the CPU time it used over a window of
# seconds as a percentage of one core.
#   tools/perf/desktop_cpu.sh build/hosts/desktop/huedrop [settle=6] [window=10] [-- args]
set -euo pipefail
BIN="$1"; SETTLE="${2:-6}"; WINDOW="${3:-10}"
shift $(( $# < 3 ? $# : 3 ))
[[ "${1:-}" == "--" ]] && shift
source "$(dirname "$0")/virtual_display.sh"
HOME="$TMP" XDG_DATA_HOME="$TMP" DISPLAY=":$DISPLAY_NO" SDL_AUDIODRIVER=dummy "$BIN" "$@" >"$TMP/out.log" 2>&1 &
GAME=$!
sleep "$SETTLE"
ticks() { awk '{print $14 + $15}' "/proc/$GAME/stat"; }
HZ=$(getconf CLK_TCK)
T0=$(ticks); S0=$(date +%s.%N)
sleep "$WINDOW"
T1=$(ticks); S1=$(date +%s.%N)
awk -v t0="$T0" -v t1="$T1" -v s0="$S0" -v s1="$S1" -v hz="$HZ" \
  'BEGIN { printf "cpu %.2f %% of one core over %.1f s\n", 100 * (t1 - t0) / hz / (s1 - s0), s1 - s0 }'
