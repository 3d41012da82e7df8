#!/usr/bin/env bash
# Builds the bridge and its tests with ThreadSanitizer and runs the ones that share state
# across threads: the fake-JNI tests (tests/bridge), the JVM test with six writer threads
# and a reader (tests/jvm, jvm_bridge), and the splash's picture loader beside the main
# thread's file reads (tests/shell, shell_loader_tests). JVM-internal reports are
# suppressed in tests/jvm/tsan.supp, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${TSAN_BUILD_DIR:-build-tsan}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DHUEDROP_TSAN=ON -DHUEDROP_DESKTOP=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target bridge_tests shell_loader_tests huedrop_native huedrop_probe jvm_bridge_classes
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -R '^(bridge_tests|jvm_bridge|shell_loader_tests)$'
