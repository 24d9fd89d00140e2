#!/usr/bin/env bash
# Builds the game (Release, build/release) and plays it; options are passed to the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

need_packages "${BUILD_PACKAGES[@]}" </dev/null
configure_and_build "$CUBEPAINT_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DCUBEPAINT_TESTS=OFF
# Runs from the caller's folder, so relative paths in the options mean what the caller meant;
# the program finds its assets from its own location.
program="$CUBEPAINT_ROOT/build/release/app/cubepaint"

args=("$@")
headless_given=0 screenshot=""
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --headless) headless_given=1 ;;
    --screenshot) screenshot="${args[i + 1]:-}" ;;
  esac
done

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && $headless_given -eq 0 ]]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running headless," \
       "600 frames unless --frames says otherwise." >&2
  # The user's options come last, so theirs win.
  args=(--headless --frames 600 --screenshot cubepaint-screenshot.png "${args[@]}")
  screenshot="${screenshot:-cubepaint-screenshot.png}"
  status=0
  "$program" "${args[@]}" || status=$?
  if [[ $status -eq 0 && -f "$screenshot" ]]; then
    echo "Screenshot of the last frame: $(realpath "$screenshot")" >&2
  fi
  exit "$status"
fi
exec "$program" "${args[@]}"
