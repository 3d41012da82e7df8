#!/usr/bin/env bash
# Sets up, builds and starts the game in a desktop window. Without a display it says so
# and writes a headless screenshot instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --play
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHUEDROP_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target huedrop huedrop-headless
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$BUILD_DIR/hosts/desktop/huedrop" "$@"
fi
echo "No display found: the game needs a window to play."
echo "Writing a headless screenshot instead: $BUILD_DIR/screenshot.png"
exec "$BUILD_DIR/hosts/headless/huedrop-headless" "$@" --wait 6 --screenshot "$BUILD_DIR/screenshot.png"
