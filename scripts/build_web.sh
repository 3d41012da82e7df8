#!/usr/bin/env bash
# Builds the web host into $BUILD_DIR/web (default build-web): index.html, game.js,
# game.wasm and game.data. The C libraries come from Debian's sources (web_deps.sh),
# kept in the build folder between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --web
BUILD_DIR="${BUILD_DIR_WEB:-build-web}"
# Emscripten's JavaScript tools need Debian's shared Node modules (acorn).
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}"
bash scripts/web_deps.sh "$BUILD_DIR/deps"
if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
  emcmake cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DHUEDROP_TESTS=OFF -DHUEDROP_DESKTOP=OFF \
    -DHUEDROP_THIRD_PARTY_DIR="$PWD/$BUILD_DIR/deps/third_party" >/dev/null
fi
cmake --build "$BUILD_DIR" -j "${HUEDROP_JOBS:-4}" --target huedrop-web
