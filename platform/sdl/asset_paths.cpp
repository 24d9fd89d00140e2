/*
 * Finds the assets folder and a font by trying candidate paths in a fixed order and returning the
 * first that exists, or an empty string. Filesystem errors go into an error code, so a path that
 * can't be examined just counts as absent and the search moves on.
 */
#include "platform/sdl/asset_paths.h"

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace fs = std::filesystem;

std::string find_assets_root() {
  std::error_code ec;
  // An empty variable counts as unset, and one that names no directory falls through to the other
  // places.
  if (const char* env = std::getenv("CUBEPAINT_ASSETS"); env != nullptr && *env != 0) {
    if (fs::is_directory(env, ec)) return fs::absolute(env, ec).string();
  }
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Installed: bin/cubepaint finds share/cubepaint beside its own folder.
    fs::path installed = exe.parent_path().parent_path() / "share" / "cubepaint";
    // Requiring levels keeps an unrelated folder from being taken. For /usr/bin/cubepaint the
    // folder tried is /usr/share/cubepaint.
    if (fs::is_directory(installed / "levels", ec)) return fs::weakly_canonical(installed, ec).string();
    // Next to the program, or in a folder above it (a build tree such as build/release/app).
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (fs::is_directory(dir / "assets" / "levels", ec)) return fs::weakly_canonical(dir / "assets", ec).string();
      // The root is its own parent, so without this the loop would never end; it comes after the
      // test so that the root is tried too.
      if (dir == dir.root_path()) break;
    }
  }
  if (fs::is_directory("assets", ec)) return fs::absolute("assets", ec).string();
#ifdef CUBEPAINT_SOURCE_ASSETS
  if (fs::is_directory(CUBEPAINT_SOURCE_ASSETS, ec)) return CUBEPAINT_SOURCE_ASSETS;
#endif
  return {};
}

std::string find_cjk_font() {
  static constexpr const char* kKnown[] = {
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
      "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
  };
  std::error_code ec;
  for (const char* p : kKnown)
    if (fs::is_regular_file(p, ec)) return p;
  return {};
}

}  // namespace platform
