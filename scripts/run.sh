#!/usr/bin/env bash
# Sets up, builds and starts the game in a desktop window. Without a display it says so
# and writes a headless screenshot instead.
#   run.sh --web [PORT]   builds the web host and serves it on 127.0.0.1 (default port 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--web" ]]; then
  bash scripts/build_web.sh
  exec node tests/web/serve.js "${BUILD_DIR_WEB:-build-web}/web" "${2:-8080}"
fi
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
