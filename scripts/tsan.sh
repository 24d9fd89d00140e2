#!/usr/bin/env bash
# The code shared between threads under ThreadSanitizer (GCC -fsanitize=thread), in build/tsan:
# the engine's tests (host messages posted from other threads), the downloader's (worker
# threads), and the JNI tests (a real Java VM whose threads post messages and pointer input,
# also while frames run); then the program itself for two simulated minutes of autoplay with
# the soak run's random host messages and pointer input (downloads of local files and of a
# loopback URL in flight). Only those targets are built. Any race report fails the run.
# Arguments go to ctest (e.g. -R Message). Run by .ci/run after scripts/test.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$CUBEPAINT_ROOT"
started=$SECONDS

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$CUBEPAINT_ROOT/tests/tsan.supp"
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
targets=(engine_tests curl_tests jni_tests cubepaint)

need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" </dev/null
export CCACHE_BASEDIR="$CUBEPAINT_ROOT"
log_step "configuring build/tsan"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DCUBEPAINT_TSAN=ON -DCUBEPAINT_TESTS=ON >/dev/null
log_step "building ${targets[*]} in build/tsan"
cmake --build build/tsan -j"$CUBEPAINT_JOBS" --target "${targets[@]}"

log_step "running the threaded tests under ThreadSanitizer"
status=0
# Only the targets above are built: the tests of the others stand in ctest's list as *_NOT_BUILT.
ctest --test-dir build/tsan --output-on-failure -j"$CUBEPAINT_JOBS" --timeout 300 \
  -E '_NOT_BUILT$|^fuzz_replay[.]' "$@" </dev/null || status=$?
log_step "the program under ThreadSanitizer: 120 simulated seconds of autoplay and random host input"
python3 scripts/make_soak_script.py 1 120 720 1280 "$CUBEPAINT_ROOT/assets/streaming" >build/tsan/soak_script.txt
rm -rf build/tsan/soak_data
build/tsan/app/cubepaint --headless --size 720x1280 --simulate 120 --autoplay --script build/tsan/soak_script.txt \
  --data-dir build/tsan/soak_data --log build/tsan/soak.log >/dev/null 2>build/tsan/soak.err </dev/null || {
  grep -A30 "ThreadSanitizer" build/tsan/soak.err | head -60 >&2 || tail -20 build/tsan/soak.err >&2
  echo "tsan.sh: the program run failed; its terminal output is build/tsan/soak.err" >&2
  status=1
}
log_step "scripts/tsan.sh finished in $((SECONDS - started)) s, status $status"
exit "$status"
