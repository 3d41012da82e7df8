#!/usr/bin/env bash
# Builds the balancing simulator (Release), plays the bot players and writes
# OUT/balance.csv and OUT/balance.png (OUT defaults to build-balance/).
#   bash tools/balance/run.sh [--out DIR] [huedrop-balance options, e.g. --runs 100000 --seed 3]
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT=build-balance
if [[ "${1:-}" == "--out" ]]; then OUT="$2"; shift 2; fi
bash scripts/setup.sh --balance
cmake -S . -B build-balance -DCMAKE_BUILD_TYPE=Release -DHUEDROP_TESTS=OFF -DHUEDROP_DESKTOP=OFF >/dev/null
cmake --build build-balance -j "$(nproc)" --target huedrop-balance
case "$OUT" in *[\'\"]*) echo "run.sh: the output folder's name may not hold quotes" >&2; exit 2 ;; esac
mkdir -p "$OUT"
build-balance/tools/balance/huedrop-balance --runs 100000 --lookahead-runs 10000 "$@" --csv "$OUT/balance.csv"
gnuplot -e "csv='$OUT/balance.csv'; png='$OUT/balance.png'" tools/balance/plot.gp
echo "Wrote $OUT/balance.csv and $OUT/balance.png"
