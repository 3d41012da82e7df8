#!/usr/bin/env bash
# The game's own heap beside the GL driver's, on the headless host under valgrind's massif
# (the game and Mesa share one allocator, so the process's heap figures cannot tell them
# apart). At each moment named below the host prints its memory report (--memory: textures,
# kept pixels, fonts, archive); a detailed heap snapshot is taken there through vgdb and
# split by heap_owners.py: stacks through the driver are the driver's, all others the game's.
#   tools/perf/heap_owners.sh [build dir=build] [moments="start board"]
# start: 5 s after the start (the main menu); board: the play screen of the first level.
set -euo pipefail
BUILD="${1:-build}"; MOMENTS="${2:-start board}"
HEADLESS="$BUILD/hosts/headless/huedrop-headless"
HERE="$(cd "$(dirname "$0")" && pwd)"
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)"; exit 1; }
[[ -x "$HEADLESS" ]] || { echo "build the headless host first: $HEADLESS"; exit 1; }
TMP=$(mktemp -d)
trap 'kill "${GAME:-}" 2>/dev/null || true; rm -rf "$TMP"' EXIT

for moment in $MOMENTS; do
  case "$moment" in
    start) steps="--wait 5" ;;
    board) steps="--wait 7 --tap 560,280 --wait 2 --tap 320,468 --wait 9" ;;
    *) echo "unknown moment $moment (start, board)"; exit 1 ;;
  esac
  rm -rf "$TMP/home" && mkdir -p "$TMP/home"
  # The long wait after the report keeps the process where it was while the snapshot is taken.
  # shellcheck disable=SC2086
  HOME="$TMP/home" valgrind --tool=massif --vgdb=yes --vgdb-prefix="$TMP/vgdb" \
    --threshold=0.05 --depth=40 --massif-out-file="$TMP/massif.out" -q \
    "$HEADLESS" --size 640x1136 --seed 5 $steps --memory --mark measured --wait 3600 >"$TMP/out.log" 2>"$TMP/err.log" &
  GAME=$!
  # stops at the start for a debugger; let it run.
  for _ in $(seq 100); do
    vgdb --vgdb-prefix="$TMP/vgdb" --pid="$GAME" v.wait 0 >/dev/null 2>&1 && break
    sleep 0.2
  done
  until grep -q "^mark measured" "$TMP/out.log"; do
    kill -0 "$GAME" 2>/dev/null || { echo "the host ended early"; cat "$TMP/err.log"; exit 1; }
    sleep 0.5
  done
  vgdb --vgdb-prefix="$TMP/vgdb" --pid="$GAME" detailed_snapshot "$TMP/snap.out" >/dev/null
  kill "$GAME" 2>/dev/null || true; wait "$GAME" 2>/dev/null || true; GAME=""
  echo "== $moment ($steps)"
  sed -n '/^memory:/,/^mark measured/p' "$TMP/out.log" | grep -v "^mark"
  python3 "$HERE/heap_owners.py" "$TMP/snap.out"
done
