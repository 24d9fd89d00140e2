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
log_step "whole program: 128 x 128 picture of 40 colours, all on screen, autoplay, uncapped, 1280 x 720 offscreen"
rm -rf "$results/big-picture" "$results/big-data"
mkdir -p "$results/big-picture"
python3 scripts/make_bench_picture.py "$results/big-picture/big.png"
build/bench/app/cubepaint --headless --size 1280x720 --levels "$results/big-picture" --autoplay --max-fps 0 \
  --camera-height 200 --frames "${CUBEPAINT_BENCH_FRAMES:-4000}" --data-dir "$results/big-data" \
  --log "$results/whole_program.log" --frame-log "$results/whole_program.frames.tsv" \
  --screenshot "$results/whole_program.png" >/dev/null 2>&1
# Frames with the whole picture on screen (its 16,384 cubes drawn), after the menus and the build.
frames="$results/whole_program.frames.tsv"
awk -F'\t' 'NR > 1 && $1 !~ /^#/ && $5 + $6 >= 16384 { print $2 }' "$frames" | sort -g >"$results/whole_program.ms"
n=$(wc -l <"$results/whole_program.ms")
if [[ $n -eq 0 ]]; then
  echo "whole program: no frame drew the picture (see $results/whole_program.log)" | tee "$results/whole_program.txt"
else
  awk -F'\t' -v n="$n" -v p99="$(awk -v n="$n" 'NR == int(n * 0.99) + (int(n * 0.99) < 1) { print }' "$results/whole_program.ms")" '
    $1 == "# first_frame_ms" { first = $2 }
    $1 == "# peak_rss_mib" { rss = $2 }
    NR > 1 && $1 !~ /^#/ && $5 + $6 >= 16384 { sum += $2; calls += $3 }
    END {
      printf "whole program, %d frames of the 128 x 128 picture: frame %.2f ms mean, %.2f ms p99, %.1f draw calls;" \
             " first frame after %.0f ms; peak resident memory %.0f MiB\n", n, sum / n, p99, calls / n, first, rss
    }' "$frames" | tee "$results/whole_program.txt"
fi
# ---- end of whole-program runs ------------------------------------------------------------

log_step "results in $CUBEPAINT_ROOT/$results"
