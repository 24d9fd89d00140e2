#!/usr/bin/env bash
# Builds everything with ASan+UBSan in build/test and runs every test. Exit status is ctest's.
# Arguments go to ctest (e.g. -R Pen to run the tests whose names match).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$CUBEPAINT_ROOT"
started=$SECONDS

# Sanitizer findings fail the test. Tests that host a JVM set their own ASAN_OPTIONS (the JVM
# uses SIGSEGV itself). Set before the build, which lists each test executable's tests.
# The leak check does not follow __tls_get_addr: with Debian 12's glibc its record of the GL
# driver's dynamic TLS can hold a bogus range, and scanning it crashes the check after a test
# passed (depending only on where things landed in memory).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$CUBEPAINT_ROOT/tests/lsan.supp:print_suppressions=0"
# No display or sound card needed; tests that want other drivers set their own.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy

need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" </dev/null
configure_and_build build/test -DCMAKE_BUILD_TYPE=Debug -DCUBEPAINT_SANITIZE=ON -DCUBEPAINT_TESTS=ON

# The browser build the page tests load (tests/web). Only where emscripten or chromium can't be
# installed are those tests skipped, saying why; a browser build that fails fails the run.
rm -f build/web-unavailable.txt
if need_packages "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" </dev/null; then
  build_web
else
  echo "emscripten or chromium could not be installed on this machine (see apt-get above)" >build/web-unavailable.txt
fi

log_step "running tests"
status=0
ctest --test-dir build/test --output-on-failure -j"$CUBEPAINT_JOBS" --timeout 300 "$@" </dev/null || status=$?
log_step "scripts/test.sh finished in $((SECONDS - started)) s, status $status"
exit "$status"
