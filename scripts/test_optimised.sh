#!/usr/bin/env bash
# Builds every target, tests and benchmarks included, in an optimised configuration
# (RelWithDebInfo, warnings as errors): optimisers warn about things a debug build never
# sees. The tests themselves run in the sanitizer build only, to keep CI quick.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${OPTIMISED_BUILD_DIR:-build-optimised}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHUEDROP_TESTS=ON -DHUEDROP_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
