#!/usr/bin/env bash
# Draws the interface pictures that carry words (assets/ui/ and their Chinese twins under
# assets/resources/chinese/) with scripts/make_ui_pictures.cpp. The output is committed; run this
# again only after changing a picture there. Installs what it needs: the build packages (SDL2_ttf,
# the CJK font) and SDL2_image, which only this script uses.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$CUBEPAINT_ROOT"
need_packages "${BUILD_PACKAGES[@]}" libsdl2-image-dev </dev/null
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
c++ -std=c++20 -O2 -Wall -Wextra -o "$work/make_ui_pictures" scripts/make_ui_pictures.cpp \
  $(pkg-config --cflags --libs sdl2 SDL2_ttf SDL2_image)
mkdir -p assets/ui "assets/resources/chinese/UI 2.0/2.0"
"$work/make_ui_pictures" assets "$font"
ls -l assets/ui "assets/resources/chinese/UI 2.0" "assets/resources/chinese/UI 2.0/2.0" >&2
