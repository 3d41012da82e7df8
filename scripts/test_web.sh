#!/usr/bin/env bash
# The web stage: builds the web host (scripts/build_web.sh) and plays it in Debian's
# Chromium, headless (tests/web/browser_test.js), against the headless host's picture of
# the same opening (from $BUILD_DIR, the test build). Skips, saying so, where the
# machine has no Emscripten or Chromium and cannot install them.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build-test}"
WEB_DIR="${BUILD_DIR_WEB:-build-web}"
if ! bash scripts/setup.sh --web || ! command -v emcc >/dev/null || ! command -v chromium >/dev/null; then
  echo "web stage: SKIPPED (no Emscripten or Chromium here: scripts/setup.sh --web did not install them)"
  exit 0
fi
bash scripts/build_web.sh
(cd tests/web && npm ci --silent --no-audit --no-fund)

out="$WEB_DIR/test"
mkdir -p "$out"
# The reference: the same seed, clock, language, size and input on the headless host.
headless="$BUILD_DIR/hosts/headless/huedrop-headless"
reference=""
if [[ -x "$headless" ]]; then
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" EGL_PLATFORM=surfaceless "$headless" --size 640x1136 --seed 5 \
    --clock 1767268800 --lang en_US $(cat tests/web/opening.txt) --screenshot "$out/headless-cleared.png" >/dev/null
  reference="$out/headless-cleared.png"
else
  echo "web stage: no $headless, so no picture to compare with"
fi
node tests/web/browser_test.js "$WEB_DIR/web" "$out" $reference
