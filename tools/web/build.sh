#!/usr/bin/env bash
# Builds the web page into WEB_BUILD/page: the libraries first (once per machine, cached), then
# the game with Emscripten. Usage: tools/web/build.sh DESKTOP_BUILD WEB_BUILD
set -euo pipefail
desktop="${1:-build}"
out="${2:-build-web}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tools/web/env.sh"
prefix="${INK_WEB_PREFIX:-$(bash "$root/tools/web/build_libs.sh" | tail -1)}"
audio="$(cd "$desktop" && pwd)/generated/audio"
mkdir -p "$out"
if [ ! -f "$out/build.ninja" ] || ! grep -qxF "INK_WEB_PREFIX:PATH=$prefix" "$out/CMakeCache.txt" ||
   ! grep -qxF "INK_WEB_AUDIO_DIR:PATH=$audio" "$out/CMakeCache.txt"; then
  emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DINK_WEB_PREFIX:PATH="$prefix" -DINK_WEB_AUDIO_DIR:PATH="$audio" >"$out/configure.log" 2>&1 || {
      cat "$out/configure.log" >&2; exit 1; }
fi
cmake --build "$out" -j "${JOBS:-$(nproc)}"
echo "web: the page is in $out/page"
