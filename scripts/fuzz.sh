#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan (build/fuzz) and runs them.
#   scripts/fuzz.sh [TARGET[,TARGET...]|all] [SECONDS]     (default: all, 60 seconds each)
# Every fuzz/<name>_fuzz.cpp is a target. A run starts from the committed seeds in
# fuzz/corpus/<name>/ (never written to) and a working corpus in build/fuzz/corpus/<name>/ that
# grows from run to run. Inputs that crash, leak or hang land in build/fuzz/crashes/<name>/:
# once the fault is mended, commit them to fuzz/crashes/<name>/, where the normal test run
# replays them. "all" runs up to CUBEPAINT_JOBS targets at once. Prints each target's libFuzzer
# summary; the exit status is 1 when any target found something.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$CUBEPAINT_ROOT"

which="${1:-all}"
seconds="${2:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -lt 1 ]]; then
  echo "fuzz.sh: SECONDS must be a whole number of seconds, not '$seconds'" >&2
  exit 2
fi

targets=()
IFS=, read -ra wanted <<<"$which"
for want in "${wanted[@]}"; do
  found=0
  for source in fuzz/*_fuzz.cpp; do
    [[ -e "$source" ]] || continue
    name="$(basename "$source" _fuzz.cpp)"
    if [[ "$want" == all || "$want" == "$name" ]]; then
      targets+=("$name")
      found=1
    fi
  done
  if [[ $found -eq 0 ]]; then
    echo "fuzz.sh: no fuzz target '$want' (there is one per fuzz/<name>_fuzz.cpp)" >&2
    exit 2
  fi
done

need_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" </dev/null

# The build's own output goes to a log; only a failure shows it.
export CCACHE_BASEDIR="$CUBEPAINT_ROOT"
mkdir -p build/fuzz
log_step "building the fuzz targets (${targets[*]}) in build/fuzz"
if ! { CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DCUBEPAINT_FUZZ=ON -DCUBEPAINT_TESTS=OFF &&
       cmake --build build/fuzz -j"$CUBEPAINT_JOBS" --target "${targets[@]/%/_fuzz}"; } >build/fuzz/build.log 2>&1; then
  tail -n 40 build/fuzz/build.log >&2
  echo "fuzz.sh: the build failed; the whole log is build/fuzz/build.log" >&2
  exit 1
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$CUBEPAINT_ROOT/tests/lsan.supp:print_suppressions=0"

# run_one NAME: one libFuzzer run; its output goes to build/fuzz/logs/NAME.log, its exit
# status to NAME.status.
run_one() {
  local name="$1" work="build/fuzz/corpus/$1" found="build/fuzz/crashes/$1/"
  local args=(-max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048
              -print_final_stats=1 -artifact_prefix="$found")
  local folders=("$work")
  [[ -f "fuzz/$name.dict" ]] && args+=(-dict="fuzz/$name.dict")
  [[ -d "fuzz/corpus/$name" ]] && folders+=("fuzz/corpus/$name")
  mkdir -p "$work" "$found"
  local status=0
  "build/fuzz/fuzz/${name}_fuzz" "${args[@]}" "${folders[@]}" >"build/fuzz/logs/$name.log" 2>&1 || status=$?
  echo "$status" >"build/fuzz/logs/$name.status"
}

# summary NAME STATUS: the lines of libFuzzer's summary, and what it found.
summary() {
  local name="$1" status="$2" log="build/fuzz/logs/$1.log"
  printf '\n-- %s (exit status %s; full output in %s)\n' "$name" "$status" "$log"
  grep -E '^(Done [0-9]+ runs|stat::|==[0-9]+== ?ERROR|SUMMARY:|artifact_prefix|Test unit written|.*(deadly signal|timeout after|out-of-memory))' \
    "$log" || true
}

log_step "fuzzing ${targets[*]} for $seconds s each"
mkdir -p build/fuzz/logs
running=0
for name in "${targets[@]}"; do
  rm -f "build/fuzz/logs/$name.status"
  run_one "$name" &
  running=$((running + 1))
  if [[ $running -ge $CUBEPAINT_JOBS ]]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
failed=0
for name in "${targets[@]}"; do
  status="$(cat "build/fuzz/logs/$name.status" 2>/dev/null || echo '?')"
  summary "$name" "$status"
  [[ "$status" == 0 ]] || failed=1
done
exit "$failed"
