#!/usr/bin/env bash
# Builds the benchmarks (Release, build/bench) and writes their results to build/bench/results/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$CUBEPAINT_ROOT"

need_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" </dev/null
configure_and_build build/bench -DCMAKE_BUILD_TYPE=Release -DCUBEPAINT_BENCH=ON -DCUBEPAINT_TESTS=OFF

results=build/bench/results
mkdir -p "$results"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

log_step "micro-benchmarks"
build/bench/bench/bench --benchmark_out="$results/bench.json" --benchmark_out_format=json \
  "$@" 2>&1 | tee "$results/bench.txt"

# ---- whole-program runs -------------------------------------------------------------------
# Runs of build/bench/app/cubepaint (e.g. --headless --simulate ...) go here, each writing
# its figures to "$results/<name>.*".
log_step "whole program: autoplay, 120 s simulated, headless"
start=$(date +%s.%N)
build/bench/app/cubepaint --headless --simulate 120 --autoplay --data-dir "$results/autoplay-data" \
  --log "$results/autoplay.log" --host-log "$results/autoplay.host.jsonl" >/dev/null 2>&1
end=$(date +%s.%N)
wins=$(grep -c $'\twiin$' "$results/autoplay.log" || true)
printf 'autoplay 120 s simulated: %s levels won, %.2f s wall\n' "$wins" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" \
  | tee "$results/autoplay.txt"
# ---- end of whole-program runs ------------------------------------------------------------

log_step "results in $CUBEPAINT_ROOT/$results"
