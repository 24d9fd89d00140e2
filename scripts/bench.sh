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
log_step "whole program: 128 x 128 picture of 40 colours, zoomed out whole, autoplay, uncapped, 1280 x 720 offscreen"
rm -rf "$results/big-picture" "$results/big-data"
mkdir -p "$results/big-picture"
python3 scripts/make_bench_picture.py "$results/big-picture/big.png"
# The level starts about 4 s in; the wheel zooms out until the whole picture lies between the bars
# (again every 2 s, should the view be framed anew).
for t in $(seq 6 2 600); do echo "$t wheel -60"; done >"$results/big-picture/zoom.txt"
build/bench/app/cubepaint --headless --size 1280x720 --levels "$results/big-picture" --autoplay --max-fps 0 \
  --script "$results/big-picture/zoom.txt" --frames "${CUBEPAINT_BENCH_FRAMES:-4000}" --data-dir "$results/big-data" \
  --log "$results/whole_program.log" --frame-log "$results/whole_program.frames.tsv" \
  --screenshot "$results/whole_program.png" >/dev/null 2>&1
# Frames of the whole picture (its 16,384 cubes drawn) once the zoom has settled; columns: frame,
# start (s), ms, draw calls, triangles, grid cubes, instanced meshes, instanced glyphs.
# summarize FRAMES OUT LABEL: the frames that drew the whole picture (from 8 s on), as one line.
summarize() {
  local frames="$1" out="$2" label="$3"
  picture_frames() { awk -F'\t' 'NR > 1 && $1 !~ /^#/ && $2 >= 8 && $6 + $7 >= 16384' "$frames"; }
  closing() { awk -F'\t' -v key="# $1" '$1 == key { print $2 }' "$frames"; }
  local n p99 mean calls
  n=$(picture_frames | wc -l)
  if [[ $n -eq 0 ]]; then
    echo "$label: no frame drew the picture" | tee "$out"
    return
  fi
  p99=$(picture_frames | cut -f3 | sort -g | awk -v k="$(( n * 99 / 100 > 0 ? n * 99 / 100 : 1 ))" 'NR == k')
  read -r mean calls < <(picture_frames | awk -F'\t' '{ ms += $3; c += $4 } END { printf "%.2f %.1f\n", ms / NR, c / NR }')
  printf '%s, %d frames of the whole 128 x 128 picture: frame %s ms mean, %.2f ms p99, %s draw calls; first frame after %.0f ms; peak resident memory %.0f MiB\n' \
    "$label" "$n" "$mean" "$p99" "$calls" "$(closing first_frame_ms)" "$(closing peak_rss_mib)" | tee "$out"
}
summarize "$results/whole_program.frames.tsv" "$results/whole_program.txt" "whole program"

# The same run in the browser, next to it: the page in headless Chromium (software WebGL, as
# this machine's Mesa is software GL), uncapped, at the same canvas size.
log_step "whole program in the browser: the same picture, autoplay and script, headless Chromium, 1280 x 720"
if need_packages "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" </dev/null; then
  build_web
  if python3 bench/web_page_bench.py --page build/web --picture "$results/big-picture/big.png" \
      --script "$results/big-picture/zoom.txt" --frames "${CUBEPAINT_BENCH_WEB_FRAMES:-1500}" --size 1280x720 \
      --out "$results/whole_program_web.frames.tsv" --log "$results/whole_program_web.log"; then
    summarize "$results/whole_program_web.frames.tsv" "$results/whole_program_web.txt" "whole program in Chromium"
  fi
else
  echo "whole program in Chromium: skipped, emscripten or chromium could not be installed" | tee "$results/whole_program_web.txt"
fi

log_step "results in $CUBEPAINT_ROOT/$results"
