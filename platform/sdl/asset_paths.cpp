#include "platform/sdl/asset_paths.h"

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace fs = std::filesystem;

std::string find_assets_root() {
  std::error_code ec;
  if (const char* env = std::getenv("CUBEPAINT_ASSETS"); env != nullptr && *env != 0) {
    if (fs::is_directory(env, ec)) return fs::absolute(env, ec).string();
  }
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path dir = exe.parent_path();
    for (const fs::path& candidate : {dir / ".." / ".." / "assets", dir / "assets"}) {
      if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
  }
  if (fs::is_directory("assets", ec)) return fs::absolute("assets", ec).string();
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
