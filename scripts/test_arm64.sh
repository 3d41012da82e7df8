#!/usr/bin/env bash
# The ARM64 stage of the test command: cross-builds the game library and the tests that
# need no GL context for 64-bit ARM (Debian's aarch64 cross compiler, arm64 libraries)
# and runs them under qemu-aarch64. On ARM `char` is unsigned and unaligned reads can
# trap; the build runs UndefinedBehaviorSanitizer (misaligned access included).
# HUEDROP_SKIP_ARM64=1 skips the stage.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${HUEDROP_SKIP_ARM64:-0}" == "1" ]]; then
  echo "ARM64 stage skipped (HUEDROP_SKIP_ARM64=1)"
  exit 0
fi
bash scripts/setup.sh --arm64
# The premise of the stage: this compiler's plain char is unsigned, as on the phones.
defines=$(aarch64-linux-gnu-g++ -dM -E -x c++ /dev/null)
[[ "$defines" == *"__CHAR_UNSIGNED__ 1"* ]] || { echo "aarch64 compiler: plain char is not unsigned" >&2; exit 1; }
BUILD_DIR="${ARM64_BUILD_DIR:-build-arm64}"
# The tests whose programs run without a GL context, and the library the app loads.
TESTS=(android_backend_tests bridge_tests engine_core_tests render_format_tests rules_tests util_tests
  storage_quicklz_test storage_kv_test storage_gamedata_test storage_shell_test storage_kill_test
  replay_format_test)
LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# A folder configured earlier with another generator is started afresh.
if [[ -f "$BUILD_DIR/CMakeCache.txt" ]] && ! grep -q "^CMAKE_GENERATOR:INTERNAL=Ninja$" "$BUILD_DIR/CMakeCache.txt"; then
  rm -rf "$BUILD_DIR"
fi
# -O1: the tests run several times faster under qemu than unoptimised code, for little
# more compile time. Ninja builds all the targets in one parallel run.
FLAGS="-O1 -g0 -fsanitize=undefined -fno-sanitize-recover=undefined -static-libubsan"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=None -DHUEDROP_DESKTOP=OFF -DHUEDROP_BENCH=OFF \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target huedrop_native "${TESTS[@]}"
# Check that what was built is ARM code, so a broken toolchain cannot pass by running host code.
kind=$(file -L "$BUILD_DIR/game/jni/libhuedrop.so")
[[ "$kind" == *"ARM aarch64"* ]] || { echo "not an ARM64 library: $kind" >&2; exit 1; }
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" -R "^($(IFS='|'; echo "${TESTS[*]}"))\$"
