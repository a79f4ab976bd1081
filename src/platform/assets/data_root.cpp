// The data root search.
#include "platform/assets/data_root.h"

#include <stdlib.h>

#include <cstdlib>
#include <system_error>

namespace ink {

namespace fs = std::filesystem;

namespace {

// Decides which folders hold the game's data and remembers the answer. Current() runs the search
// once, on first use, and keeps the assets and generated folders as a pair. AssetsDir and
// GeneratedDir return references into that pair, so a caller that holds one sees a later
// SetAssetsDir.
bool HoldsAssets(const fs::path& root) {
  std::error_code ec;
  return fs::is_regular_file(root / "assets" / "project.json", ec);
}

// Follows the Linux link to the running program. On failure the path is empty, and FindDataRoot
// goes straight to the working folder.
fs::path ThisExecutable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}

struct Roots {
  fs::path assets;
  fs::path generated;
  explicit Roots(const fs::path& root) : assets(root / "assets"), generated(root / "generated") {}
};

Roots FromEnvironmentOrExecutable() {
  Roots roots(FindDataRoot(ThisExecutable()));
  const char* assets = std::getenv("INKSHIELD_ASSETS");
  std::error_code ec;
  // Replaces the assets folder alone; the generated folder still comes from the executable's root.
  // A value without a project.json is ignored.
  if (assets && *assets && fs::is_regular_file(fs::path(assets) / "project.json", ec)) roots.assets = assets;
  return roots;
}

Roots& Current() {
  static Roots roots = FromEnvironmentOrExecutable();
  return roots;
}

}  // namespace

fs::path FindDataRoot(const fs::path& executable) {
  if (!executable.empty()) {
    fs::path dir = executable.parent_path();
    // For /b/tests/run this tries /b/tests, /b and then /.
    for (int up = 0; up < 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
      if (HoldsAssets(dir)) return dir;
      // The parent of the root folder is itself, so going on would only test it again.
      if (dir == dir.root_path()) break;
    }
    // /usr/bin/game leads to /usr/share/inkshield.
    fs::path share = executable.parent_path().parent_path() / "share" / "inkshield";
    if (HoldsAssets(share)) return share;
  }
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? fs::path(".") : cwd;
}

const fs::path& AssetsDir() { return Current().assets; }
const fs::path& GeneratedDir() { return Current().generated; }

bool SetAssetsDir(const fs::path& assets) {
  std::error_code ec;
  if (!fs::is_regular_file(assets / "project.json", ec)) return false;
  // Made absolute so that it still holds after a change of working folder or in a child started
  // elsewhere.
  fs::path absolute = fs::absolute(assets, ec);
  if (ec) absolute = assets;
  absolute = absolute.lexically_normal();
  // "data/assets/" has an empty last part; without this step its parent would be data/assets, not
  // data, and the search for "generated" would look inside the assets folder.
  if (absolute.filename().empty()) absolute = absolute.parent_path();  // a trailing '/'
  Current().assets = absolute;
  setenv("INKSHIELD_ASSETS", absolute.c_str(), 1);
  // Generated data stays where the executable found it unless the new root carries its own.
  fs::path generated = Current().assets.parent_path() / "generated";
  if (fs::is_directory(generated, ec)) Current().generated = generated;
  return true;
}

}  // namespace ink
