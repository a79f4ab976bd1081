# Sourced by the web scripts: Debian's Emscripten on Debian's clang-16, and the cache location.
export EM_LLVM_ADD_VERSION=16 EM_CLANG_ADD_VERSION=16
# emcc's own JavaScript tools need acorn, which Debian installs outside the default module path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
web_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The key covers everything that shapes the libraries: the pinned versions, the build recipe and
# the compilers.
web_cache_key() {
  { cat "$web_dir/libs.txt" "$web_dir/build_libs.sh"
    emcc --version 2>/dev/null | head -1
    clang-16 --version 2>/dev/null | head -1
  } | sha256sum | cut -c1-16
}
web_cache_root="${INK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/inkshield-web}"
