#!/usr/bin/env bash
# Sets up, builds every target under AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test there and in an optimised build (ctest options pass to both).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR="${BUILD_DIR:-build-test}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DHUEDROP_SANITIZE=ON -DHUEDROP_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
bash scripts/test_optimised.sh "$@"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
bash scripts/test_web.sh
bash scripts/test_fuzz.sh
bash scripts/test_tsan.sh
bash scripts/test_arm64.sh
