#!/usr/bin/env bash
# Builds every target, tests and benchmarks included, in an optimised configuration
# (RelWithDebInfo, warnings as errors), and runs every test there too: optimisers warn
# about things a debug build never sees, and without the sanitizers' quarantine freed
# memory is reused at once, so a test that compares a freed pointer fails here first.
# ctest options pass through (for example -R storage).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${OPTIMISED_BUILD_DIR:-build-optimised}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHUEDROP_TESTS=ON -DHUEDROP_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
