#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a fixed time, seeded from the
# committed corpus, the shipped assets and the test fixtures.
#   FUZZ_SECONDS=N   seconds per target (default 12; CI uses the default)
#   FUZZ_TARGETS="fuzz_png fuzz_blob"   only these targets
# Inputs a run finds are kept in $BUILD_DIR/corpus/<target> and reused next time;
# a crash leaves its input there as crash-* and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
SECONDS_EACH="${FUZZ_SECONDS:-12}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHUEDROP_FUZZ=ON -DHUEDROP_DESKTOP=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target fuzz_targets

shared=../shared/vectors
# The zip reader's seeds: small archives written by the test helper (fuzz_zip_seeds).
mkdir -p "$BUILD_DIR/seeds/zip_archives"
"$BUILD_DIR/tests/fuzz/fuzz_zip_seeds" "$BUILD_DIR/seeds/zip_archives"
# Seeds per target: the committed corpus first, then what the repository already holds.
seeds() {
  case "$1" in
    fuzz_blob) echo "$shared/quicklz" ;;
    fuzz_csv) echo "assets/Achievement.csv assets/DailyBonus.csv" ;;
    fuzz_strings) echo "assets/pic/StringEN.txt assets/pic/StringTC.txt" ;;
    fuzz_plist) echo "assets/pic/pic.plist tests/render/fixtures/atlas2.plist tests/render/fixtures/atlas3.plist" ;;
    fuzz_bmfont) echo "assets/fonts tests/render/fixtures/test.fnt" ;;
    fuzz_png) echo "assets/pic/EN" ;;
    fuzz_zip_entry) echo "$BUILD_DIR/seeds/zip_archives" ;;
    fuzz_replay) echo "" ;;
  esac
}
# Largest input tried: a little above the largest seed the parser really sees.
max_len() {
  case "$1" in
    fuzz_png) echo 65536 ;;
    fuzz_bmfont) echo 34000 ;;
    fuzz_plist) echo 65536 ;;
    *) echo 16384 ;;
  esac
}

targets=(${FUZZ_TARGETS:-fuzz_blob fuzz_csv fuzz_strings fuzz_plist fuzz_bmfont fuzz_png fuzz_zip_entry fuzz_replay})
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
summary=()
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  work="$BUILD_DIR/corpus/$t"
  mkdir -p "$work"
  extra=()
  for s in $(seeds "$t"); do
    if [[ -d "$s" ]]; then extra+=("$s"); elif [[ -f "$s" ]]; then
      mkdir -p "$BUILD_DIR/seeds/$t" && cp -f "$s" "$BUILD_DIR/seeds/$t/"
    fi
  done
  [[ -d "$BUILD_DIR/seeds/$t" ]] && extra+=("$BUILD_DIR/seeds/$t")
  log="$BUILD_DIR/$t.log"
  # -rss_limit_mb / -malloc_limit_mb: a parser that allocates what a header claims fails.
  if ! (cd "$work" && "$OLDPWD/$BUILD_DIR/tests/fuzz/$t" -max_total_time="$SECONDS_EACH" \
        -max_len="$(max_len "$t")" -rss_limit_mb=1024 -malloc_limit_mb=256 -timeout=10 \
        -print_final_stats=1 . "$OLDPWD/tests/fuzz/corpus/$name" "${extra[@]/#/$OLDPWD/}") >"$log" 2>&1; then
    echo "FAILED: $t (see $log)"
    tail -n 40 "$log"
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  summary+=("$t: $runs executions in ${SECONDS_EACH}s")
done
printf 'Fuzzing: %s\n' "${summary[@]}"
