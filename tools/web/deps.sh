#!/usr/bin/env bash
# Installs what the web build and its browser test need: Debian's Emscripten and clang-16, the
# Vorbis encoder, headless Chromium, a deb-src entry for `apt-get source`, and the test's npm lock.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
packages=(emscripten clang-16 lld-16 vorbis-tools chromium dpkg-dev cmake ninja-build xz-utils tcl python3)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

updated=0
apt_update() { [ $updated -eq 1 ] || { $sudo apt-get update -qq >/dev/null; updated=1; }; }

# The source packages come from the same archive the binary ones do: mirror each deb entry as deb-src.
src_list=/etc/apt/sources.list.d/inkshield-web-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  entries=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$src_list" ] || continue
    entries+="$(awk '/^Types:/ { if ($0 ~ /deb/) print "Types: deb-src"; next } { print }' "$f")"$'\n\n'
  done
  if [ -z "$entries" ] && [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/inkshield-web-src.list >/dev/null
  else
    printf '%s' "$entries" | $sudo tee "$src_list" >/dev/null
  fi
  updated=0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# A node that came with its own npm (not Debian's) serves as well.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web deps: installing ${missing[*]}"
  apt_update || { echo "web deps: apt-get update failed" >&2; exit 1; }
  $sudo apt-get install -y -qq "${missing[@]}" >/dev/null || { echo "web deps: could not install ${missing[*]}" >&2; exit 1; }
fi
# apt-get source needs the source lists read at least once.
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
  updated=0; apt_update
fi

# The browser test's driver, pinned by its lock file.
if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
