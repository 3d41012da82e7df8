#!/usr/bin/env bash
# Sets up, builds and starts the game in a desktop window. Without a display it says so
# and writes a headless screenshot instead. The build shows one progress line (its full
# output goes to $BUILD_DIR/build.log and is shown when it fails); the game's log goes
# to huedrop.log in its data folder unless --verbose is given.
#   run.sh --web [PORT]   builds the web host and serves it on 127.0.0.1 (default port 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--web" ]]; then
  bash scripts/build_web.sh
  exec node tests/web/serve.js "${BUILD_DIR_WEB:-build-web}/web" "${2:-8080}"
fi
bash scripts/setup.sh --play
BUILD_DIR="${BUILD_DIR:-build}"
mkdir -p "$BUILD_DIR"
LOG="$BUILD_DIR/build.log"

# Prints "Building huedrop: NN %" on one line while cmake's output goes to the log.
progress() {
  local line percent=""
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$LOG"
    if [[ "$line" =~ ^\[\ *([0-9]+)%\] ]]; then
      percent="${BASH_REMATCH[1]}"
      if [[ -t 1 ]]; then printf '\rBuilding huedrop: %3s %%' "$percent"; fi
    fi
  done
  if [[ -t 1 && -n "$percent" ]]; then printf '\r\033[K'; fi
}

: >"$LOG"
if ! { cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHUEDROP_TESTS=OFF &&
       cmake --build "$BUILD_DIR" -j "$(nproc)" --target huedrop huedrop-headless; } 2>&1 | progress; then
  echo "The build failed; its output ($LOG):" >&2
  tail -n 40 "$LOG" >&2
  exit 1
fi
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$BUILD_DIR/hosts/desktop/huedrop" "$@"
fi
echo "No display found: the game needs a window to play."
echo "Writing a headless screenshot instead: $BUILD_DIR/screenshot.png"
# The headless host takes no desktop options; --verbose is the desktop's.
args=()
for a in "$@"; do [[ "$a" == "--verbose" || "$a" == "--no-sandbox" || "$a" == "--no-ad-frames" ]] || args+=("$a"); done
exec "$BUILD_DIR/hosts/headless/huedrop-headless" "${args[@]}" --wait 6 --screenshot "$BUILD_DIR/screenshot.png"
