#!/usr/bin/env bash
# The desktop window's start under a virtual X server, ROUNDS times (default 3): what the
# first frame waited for and when it was shown (huedrop --report-start), and the resident
# memory 5 s after the start with its breakdown.
#   tools/perf/desktop_start.sh build/hosts/desktop/huedrop [rounds] [-- args]
set -euo pipefail
BIN="$1"; ROUNDS="${2:-3}"
shift $(( $# < 2 ? $# : 2 ))
[[ "${1:-}" == "--" ]] && shift
source "$(dirname "$0")/virtual_display.sh"
for round in $(seq "$ROUNDS"); do
  rm -rf "$TMP/home" && mkdir -p "$TMP/home"
  HOME="$TMP/home" XDG_DATA_HOME="$TMP/home" DISPLAY=":$DISPLAY_NO" SDL_AUDIODRIVER=dummy \
    "$BIN" --report-start "$@" >"$TMP/out.log" 2>&1 &
  GAME=$!
  sleep 5.5
  RSS=$(awk '/VmRSS/ {print $2}' "/proc/$GAME/status")
  kill "$GAME"; wait "$GAME" 2>/dev/null || true
  echo "== round $round: resident at 5.5 s $((RSS / 1024)) MiB"
  grep -v "Init World Start" "$TMP/out.log"
done
