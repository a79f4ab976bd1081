#!/usr/bin/env bash
# Screenshots of every screen, to look at after a change to the scene or the screens.
#
#   tools/screenshots.sh [OUT]          (default OUT: build/screenshots)
#
# 1. Headless: the screens test drives the main scene (fixture levels 1 and 2, fake services)
#    through home, settings, hint, drawing, countdown, victory, coming soon, defeat, level list,
#    store and rating popup, and writes OUT/headless/<W>x<H>_<nn>_<screen>.png for 9:16 and 9:19.5.
# 2. In the window: the real game (the levels in assets/Level) in a virtual X display, clicked
#    through with xdotool: OUT/window/<W>x<H>_<nn>_<screen>.png. Needs Xvfb, xdotool and
#    ImageMagick's import; skipped with a note when one is missing.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/build/screenshots}"
BUILD="$ROOT/build"
mkdir -p "$OUT/headless" "$OUT/window"

cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target inkshield test_screens ink_audio

echo "== headless"
INK_SCREENSHOTS="$OUT/headless" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$BUILD/tests/test_screens" --gtest_filter='Phones/Screenshots.*' >/dev/null
ls "$OUT/headless"

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "== window: skipped ($tool is not installed; apt-get install xvfb xdotool imagemagick)"
    exit 0
  fi
done

XVFB_PID=""
GAME_PID=""
DATA=""
cleanup() {
  [[ -n "$GAME_PID" ]] && kill "$GAME_PID" 2>/dev/null || true
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
  [[ -n "$DATA" ]] && rm -rf "$DATA"
}
trap cleanup EXIT

# Canvas units (1080 wide, y up from the bottom) to window pixels on a W x H window: the canvas
# matches the width, so one unit is W/1080 pixels and the canvas is H*1080/W units tall.
W=0
H=0
px() { awk -v w="$W" -v h="$H" -v x="$1" -v y="$2" 'BEGIN { s = w / 1080; printf "%d %d", x * s, h - y * s }'; }
ch() { awk -v w="$W" -v h="$H" 'BEGIN { printf "%d", h * 1080 / w }'; }   # canvas height
world() {  # world units (11.25 across, centred) to window pixels
  awk -v w="$W" -v h="$H" -v x="$1" -v y="$2" 'BEGIN { s = w / 11.25; printf "%d %d", w / 2 + x * s, h / 2 - y * s }'
}
click() { xdotool mousemove $(px "$1" "$2") click 1; sleep 0.8; }
shot() { import -window root "$OUT/window/${W}x${H}_$1.png"; echo "  $1"; }

window_run() {
  W=$1
  H=$2
  local display=":$3"
  echo "== window ${W}x${H}"
  Xvfb "$display" -screen 0 "${W}x${H}x24" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  sleep 1.5
  DATA="$(mktemp -d)"
  DISPLAY="$display" SDL_AUDIODRIVER=dummy "$BUILD/inkshield" --data-dir "$DATA" --size "${W}x${H}" >"$OUT/window/${W}x${H}.log" 2>&1 &
  GAME_PID=$!
  export DISPLAY="$display"
  xdotool search --sync --name Inkshield >/dev/null
  sleep 2
  local C
  C=$(ch)
  shot 01_home
  click 140 250                                  # settings
  shot 02_settings
  click 970 $((C / 2 - 40 + 480))                # its close cross (popup at the centre)
  click 540 470                                  # play
  shot 03_level
  # A stroke drawn with the mouse across the upper middle of the play area.
  xdotool mousemove $(world -2.5 2.5) mousedown 1
  for i in $(seq 0 24); do
    xdotool mousemove $(world "$(awk -v i="$i" 'BEGIN { print -2.5 + i * 0.2 }')" 2.5)
    sleep 0.03
  done
  shot 04_drawing
  xdotool mouseup 1
  sleep 2.5
  shot 05_countdown
  sleep 4.5
  shot 06_result                                 # victory or defeat, five seconds after the release
  click 540 $((C / 2 - 330))                     # next or try again: both sit there
  shot 07_next_attempt
  click 165 320                                  # level list
  shot 08_levels
  click 980 $((C - 100))                         # its close cross
  click 925 $((C - 98))                          # star counter: the store
  shot 09_store
  kill "$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
  rm -rf "$DATA"
  DATA=""
}

window_run 1080 1920 99
window_run 1080 2340 98
echo "screenshots in $OUT"
