#!/usr/bin/env bash
# A long run of the real program: scripts/soak.sh [MINUTES]   (default 30)
#
# Builds the game (Release, build/release, as scripts/play.sh does) and runs it offscreen at
# its own frame rate, the autoplayer playing every level in a loop (each finished picture started
# over and painted again, --replay-won), while a script (made by
# scripts/make_soak_script.py from a seeded random) sends random host messages and random
# pointer input. Once a minute it prints the program's resident memory, the levels won, and the
# warning and error lines the program wrote so far. At the end: the memory at the end of the
# first loop of levels against the last figure, and whether the run passed (growth under 5 %,
# no error line, a clean exit).
#
# CUBEPAINT_SOAK_SEED picks the random (default: the time), CUBEPAINT_SOAK_SIZE the window
# (default 720x1280). Everything lands in build/soak/<seed>/: the script, the log (--log), the
# host log, the terminal's lines (stderr) and figures.tsv.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$CUBEPAINT_ROOT"

minutes="${1:-30}"
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [[ "$minutes" -lt 1 ]]; then
  echo "soak.sh: MINUTES must be a whole number of minutes, not '$minutes'" >&2
  exit 2
fi
seed="${CUBEPAINT_SOAK_SEED:-$(date +%s)}"
size="${CUBEPAINT_SOAK_SIZE:-720x1280}"
width="${size%x*}" height="${size#*x}"

need_packages "${BUILD_PACKAGES[@]}" python3 </dev/null
configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DCUBEPAINT_TESTS=OFF >/dev/null

out="build/soak/$seed"
rm -rf "$out"
mkdir -p "$out"
python3 scripts/make_soak_script.py "$seed" "$((minutes * 60 + 60))" "$width" "$height" \
  "$CUBEPAINT_ROOT/assets/streaming" >"$out/script.txt"
levels="$(find assets/levels -maxdepth 1 -iname '*.png' | wc -l)"
log_step "soak: $minutes min, seed $seed, $size, $levels levels, $(wc -l <"$out/script.txt") script lines, in $out"

# Offscreen: no display, no sound card; real frames through Mesa.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/release/app/cubepaint --headless --size "$size" \
  --autoplay --replay-won --script "$out/script.txt" --data-dir "$out/data" --log "$out/log.txt" \
  --host-log "$out/host.jsonl" >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

rss_mib() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || echo "?"; }
# The terminal gets the start-up line, warnings and errors; errors are the lines the engine
# writes when a hook, a routine, a message or a click throws.
errors() { grep -cE "^error in |': click failed: " "$out/stderr.txt" || true; }
warnings() { grep -vcE "^error in |': click failed: |^cubepaint [0-9]+x[0-9]+ " "$out/stderr.txt" || true; }
wins() { grep -cE "	autoplay: level [0-9]+ won$" "$out/log.txt" || true; }

printf 'minute\trss_mib\twins\tloops\twarnings\terrors\n' | tee "$out/figures.tsv"
first_loop_rss=""
for ((minute = 1; minute <= minutes; minute++)); do
  sleep 60
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "soak.sh: the program ended early, at minute $minute; see $out/stderr.txt" >&2
    break
  fi
  w="$(wins)"
  loops=$((w / levels))
  rss="$(rss_mib)"
  printf '%d\t%s\t%d\t%d\t%d\t%d\n' "$minute" "$rss" "$w" "$loops" "$(warnings)" "$(errors)" | tee -a "$out/figures.tsv"
  [[ -z "$first_loop_rss" && $loops -ge 1 ]] && first_loop_rss="$rss"
done
last_rss="$(rss_mib)"

status=0
if kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid"
  wait "$pid" || status=$?
else
  wait "$pid" || status=$?
  status=${status:-1}
  [[ $status -eq 0 ]] && status=1  # ended before its time
fi
trap - EXIT

log_step "soak: the warnings seen, by kind (the 12 most frequent)"
grep -vE "^error in |': click failed: |^cubepaint [0-9]+x[0-9]+ " "$out/stderr.txt" |
  sed -E 's/[0-9]+/N/g' | cut -c1-120 | sort | uniq -c | sort -rn | head -12 || true

verdict=0
echo
echo "seed $seed; exit status $status; levels won $(wins); warnings $(warnings); errors $(errors)"
if [[ -z "$first_loop_rss" ]]; then
  echo "no loop of all $levels levels finished: memory not judged"
  verdict=1
else
  growth="$(awk -v a="$first_loop_rss" -v b="$last_rss" 'BEGIN { printf "%.1f", (b - a) * 100 / a }')"
  echo "resident memory: $first_loop_rss MiB after the first loop, $last_rss MiB at the end ($growth %)"
  awk -v g="$growth" 'BEGIN { exit !(g < 5) }' || verdict=1
fi
[[ "$(errors)" -eq 0 && $status -eq 0 ]] || verdict=1
echo "soak $([[ $verdict -eq 0 ]] && echo passed || echo FAILED)"
exit "$verdict"
