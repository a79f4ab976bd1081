#!/usr/bin/env bash
# Builds the libraries of the web build from Debian's source packages (versions in libs.txt) as
# static WebAssembly libraries, once: the result lives in a cache outside the work tree, keyed by
# those versions and this recipe, so that every clone on the machine finds it again.
# Prints the prefix (include/, lib/) on its last line.
set -euo pipefail
. "$(dirname "$0")/env.sh"
key="$(web_cache_key)"
prefix="$web_cache_root/$key"
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

jobs="${JOBS:-$(nproc)}"
mkdir -p "$web_cache_root"
work="$(mktemp -d "$web_cache_root/.build-$key.XXXXXX")"
trap 'rm -rf "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage" "$work/src"
started=$SECONDS
log() { echo "web libs: $*" >&2; }

# Fetches one pinned source package and prints the folder it unpacked into.
fetch() {
  local pin="$1" name="${1%%=*}"
  (cd "$work/src" && apt-get source -qq --download-only "$pin" >"$work/fetch.log" 2>&1) || {
    cat "$work/fetch.log" >&2
    log "apt-get source $pin failed (is there a deb-src entry? run tools/web/deps.sh)"; exit 1; }
  local dsc; dsc="$(ls "$work/src/${name}_"*.dsc | head -1)"
  # Unpacks with Debian's patches applied, exactly as the binary packages were built.
  (cd "$work/src" && dpkg-source --no-check -x "$dsc" "$name" >/dev/null)
  echo "$work/src/$name"
}

cmake_lib() {
  local src="$1"; shift
  emcmake cmake -S "$src" -B "$src/build-wasm" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" \
    -DCMAKE_FIND_ROOT_PATH="$stage" -DBUILD_SHARED_LIBS=OFF "$@" >"$src/configure.log" 2>&1 || {
      tail -30 "$src/configure.log" >&2; exit 1; }
  cmake --build "$src/build-wasm" -j "$jobs" >"$src/build.log" 2>&1 || { tail -30 "$src/build.log" >&2; exit 1; }
  cmake --install "$src/build-wasm" >/dev/null
}

while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  name="${line%%=*}"
  log "building $line"
  src="$(fetch "$line")"
  case "$name" in
    libsdl2)
      cmake_lib "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF ;;
    box2d)
      cmake_lib "$src" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF ;;
    freetype)
      cmake_lib "$src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    libsdl2-ttf)
      cmake_lib "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF ;;
    libsdl2-image)
      # Only the loaders the game uses, all built in: PNG through stb_image, SVG through nanosvg.
      cmake_lib "$src" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
        -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
        -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
        -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
        -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF ;;
    libsdl2-mixer)
      # WAV and Ogg Vorbis (stb_vorbis, built in); no codec that needs another library.
      cmake_lib "$src" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF ;;
    sqlite3)
      # The amalgamation is generated from the source tree by its own host tools.
      (cd "$src" && mkdir -p bld && cd bld && ../configure --disable-tcl >configure.log 2>&1 \
        && make -j "$jobs" sqlite3.c >make.log 2>&1) || { log "sqlite3 amalgamation failed"; tail -20 "$src/bld/"*.log >&2; exit 1; }
      # No threads in the page and no loadable extensions; no WAL either, since its shared-memory
      # index needs a real mmap, which the page's file system only imitates.
      emcc -O2 -c "$src/bld/sqlite3.c" -o "$src/bld/sqlite3.o" -DSQLITE_THREADSAFE=0 \
        -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_WAL
      emar rcs "$stage/lib/libsqlite3.a" "$src/bld/sqlite3.o"
      mkdir -p "$stage/include" && cp "$src/bld/sqlite3.h" "$src/sqlite3ext.h" "$stage/include/" 2>/dev/null \
        || cp "$src/bld/sqlite3.h" "$stage/include/" ;;
    *) log "no recipe for $name"; exit 1 ;;
  esac
  rm -rf "$src" "$work/src/"*
done < "$web_dir/libs.txt"

cp "$web_dir/libs.txt" "$stage/libs.txt"
echo "$((SECONDS - started))" > "$stage/build-seconds"
touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
log "built in $((SECONDS - started)) s into $prefix"
echo "$prefix"
