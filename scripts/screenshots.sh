#!/bin/bash
# Screenshots of every screen at the seven window sizes, English and Chinese, for a person to
# look at: the level panel, the game-centre dialog, a level just started (the largest picture,
# seen whole), the hint in use, the pause panel, the settings over it, the quit question, a level
# card of a picture painted in part, a win and the level panel after it, plus a scene dump of
# each started level. With PHOTO (a PNG or JPEG of your own), also that picture dropped on the
# window: the size dialog it opens (a photo can't be played as it is), the panel with its new
# card (the medium size) and toast, and its level, at the start and zoomed out to the whole
# picture.
#   scripts/screenshots.sh [OUT_DIR] [BUILD_DIR] [PHOTO]    (default: /tmp/cubepaint-shots build/test)
# Needs a built cubepaint; runs headless with Mesa, four runs at a time.
set -euo pipefail
out=${1:-/tmp/cubepaint-shots}
build=${2:-build/test}
photo=${3:+$(realpath "$3")}
levels="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/assets/levels"
bin=$build/app/cubepaint
[ -x "$bin" ] || { echo "no $bin: build first (scripts/test.sh)" >&2; exit 1; }
mkdir -p "$out"
# The test build has AddressSanitizer: its leak check at exit must not follow __tls_get_addr
# (scripts/test.sh says why), or a run can end in a crash of the check after its pictures.
export ASAN_OPTIONS="${ASAN_OPTIONS:-intercept_tls_get_addr=0}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sum() { awk "BEGIN { print $1 + $2 }"; }

one() {  # SIZE REGION
  local size=$1 region=$2 p="$out/${1}_$2" d="$work/${1}_$2"
  local t0=3.4
  [ "$region" = CN ] && t0=5.2  # the logo and the health advice come first in Chinese builds
  mkdir -p "$d"
  # "close" shuts an interstitial card the host or the SDK may be showing (Escape would do it too,
  # but with no card up it goes back a step in the game).
  local close="click DesktopHost/HostInterstitial/Card/Close"
  cat > "$d/a.txt" <<S
$t0 $close
$(sum $t0 0.1) screenshot ${p}_1panel.png
$(sum $t0 0.2) click Canvas/LevelsPanel/GameCenter
$(sum $t0 0.5) $close
$(sum $t0 0.6) screenshot ${p}_2dialog.png
$(sum $t0 0.7) click Canvas/GameCenterDialog/Card/Later
$(sum $t0 0.8) level 17
$(sum $t0 1.6) $close
$(sum $t0 1.8) screenshot ${p}_3level.png
$(sum $t0 1.9) dump ${p}_3level.json
$(sum $t0 2.0) click Canvas/HUD/Hint
$(sum $t0 2.2) screenshot ${p}_4hint_glide.png
$(sum $t0 3.0) screenshot ${p}_4hint.png
$(sum $t0 3.1) click Canvas/HUD/PauseButton
$(sum $t0 3.3) $close
$(sum $t0 3.4) screenshot ${p}_5pause.png
$(sum $t0 3.45) click Canvas/PausePanel/Card/SettingsButton
$(sum $t0 3.5) screenshot ${p}_5settings.png
$(sum $t0 3.55) key escape
$(sum $t0 3.6) key escape
$(sum $t0 3.65) click Canvas/HUD/BackButton
$(sum $t0 3.7) click InterstitialCard/Card/Close
$(sum $t0 4.3) $close
$(sum $t0 4.35) key escape
$(sum $t0 4.4) screenshot ${p}_5quit.png
S
  "$bin" --headless --size "$size" --region "$region" --simulate "$(sum $t0 4.5)" --script "$d/a.txt" \
    --data-dir "$d/a" > "$d/a.out" 2>&1 || { cat "$d/a.out"; return 1; }
  # The autoplayer paints the first level: when it wins depends on the window, so a first run
  # finds out; the second takes the pictures: a level card painted in part (back to the panel
  # two seconds before the win), then, in a third, the win and the panel with its tick.
  "$bin" --headless --size "$size" --region "$region" --simulate 30 --autoplay --data-dir "$d/w" \
    --log "$d/w.log" > "$d/w.out" 2>&1 || { cat "$d/w.out"; return 1; }
  local won
  won=$(awk -F'\t' '$2 == "wiin" { print $1; exit }' "$d/w.log")
  [ -n "$won" ] || { echo "$size $region: the autoplayer won nothing in 30 s" >&2; return 1; }
  cat > "$d/b.txt" <<S
$(sum $won -2.2) click Canvas/HUD/BackButton
$(sum $won -2.15) click InterstitialCard/Card/Close
$(sum $won -1.55) $close
$(sum $won -1.3) screenshot ${p}_6card.png
S
  "$bin" --headless --size "$size" --region "$region" --simulate "$(sum $won -1.2)" --autoplay \
    --script "$d/b.txt" --data-dir "$d/b" > "$d/b.out" 2>&1 || { cat "$d/b.out"; return 1; }
  cat > "$d/c.txt" <<S
$(sum $won 0.9) $close
$(sum $won 1.0) screenshot ${p}_7win.png
$(sum $won 5.05) click InterstitialCard/Card/Close
$(sum $won 5.067) screenshot ${p}_8back.png
S
  "$bin" --headless --size "$size" --region "$region" --simulate "$(sum $won 5.2)" --autoplay \
    --script "$d/c.txt" --data-dir "$d/c" > "$d/c.out" 2>&1 || { cat "$d/c.out"; return 1; }
  [ -n "$photo" ] || return 0
  # The photo becomes the level after the built-in ones.
  local n=$(( $(ls "$levels"/*.png | wc -l) + 1 ))
  cat > "$d/e.txt" <<S
$t0 $close
$(sum $t0 0.1) drop $photo
$(sum $t0 0.3) screenshot ${p}_9photo_sizes.png
$(sum $t0 0.35) click Canvas/PictureSizeDialog/Card/Medium
$(sum $t0 0.45) screenshot ${p}_9photo_added.png
$(sum $t0 2.6) level $n
$(sum $t0 3.6) $close
$(sum $t0 3.7) screenshot ${p}_9photo_level.png
$(sum $t0 3.75) move $(( ${size%x*} / 2 )) $(( ${size#*x} / 2 ))
$(sum $t0 3.8) wheel -30
$(sum $t0 4.8) screenshot ${p}_9photo_whole.png
S
  "$bin" --headless --size "$size" --region "$region" --simulate "$(sum $t0 4.9)" --script "$d/e.txt" \
    --data-dir "$d/e" > "$d/e.out" 2>&1 || { cat "$d/e.out"; return 1; }
}

export -f one sum
export out work bin photo levels
for region in EN CN; do
  for size in 800x600 1024x768 1280x720 1920x1080 2560x1440 720x1280 1080x1920; do echo "$size $region"; done
done | xargs -P 4 -n 2 bash -c 'one "$0" "$1"'
echo "screenshots in $out"
