/*
 * Finds the assets folder and the UI font once, in the constructor, and serves pictures and
 * sprites from that folder afterwards. Reading goes through resolve() to the decoder, whose result
 * carries either a texture or a reason; load_texture() turns the reason into a log line. A missing
 * folder or font is only logged, so construction goes on without it.
 */
#include "platform/sdl/sdl_resources.h"

#include <filesystem>

#include "platform/picture/picture_codec.h"
#include "platform/picture/sprite_folder.h"
#include "platform/sdl/asset_paths.h"

namespace platform {
namespace fs = std::filesystem;

SdlResources::SdlResources(engine::Log& log, ResourcesConfig config)
    : log_(log), pictures_(config.pictures ? config.pictures : std::make_shared<PictureCodec>()) {
  root_ = config.assets_root.empty() ? find_assets_root() : config.assets_root;
  if (root_.empty()) log_.write("assets folder not found (set CUBEPAINT_ASSETS): resources will be missing", engine::Severity::warning);
  else log_.write("assets from '" + root_ + "'");
  std::string font = config.font_path;
  std::error_code ec;
  // With an error_code a path that can't be examined counts as not found instead of throwing.
  if (!font.empty() && !fs::is_regular_file(font, ec)) {
    log_.write("font '" + font + "' not found: using the system font", engine::Severity::warning);
    font.clear();
  }
  if (font.empty()) font = find_cjk_font();
  if (font.empty()) {
    log_.write("no font covering Chinese found (install fonts-wqy-microhei or pass --font): text is not drawn", engine::Severity::warning);
  } else {
    font_ = std::make_shared<engine::Font>(engine::Font{fs::path(font).stem().string(), font});
  }
}

std::string SdlResources::resolve(const std::string& path) const {
  fs::path p(path);
  // With the root "/a", "ui/x.png" becomes "/a/ui/x.png"; an absolute path stays as it is.
  if (p.is_relative() && !root_.empty()) p = fs::path(root_) / p;
  return p.string();
}

engine::PictureResult SdlResources::read_picture(const std::string& path) {
  return pictures_->decode_file(resolve(path));
}

std::string SdlResources::write_picture(const std::string& path, const engine::Texture& picture) {
  std::string error;
  // An empty string means success to the caller, so a failure without a reason needs words of its
  // own. The path is not resolved against the assets folder.
  if (!write_png(path, picture.width(), picture.height(), picture.rgba(), error)) return error.empty() ? "not written" : error;
  return {};
}

std::shared_ptr<engine::Texture> SdlResources::load_texture(const std::string& path) {
  engine::PictureResult r = read_picture(path);
  if (!r.texture) log_.write("picture '" + resolve(path) + "' not loaded: " + r.error, engine::Severity::warning);
  return r.texture;
}

std::vector<std::shared_ptr<engine::Sprite>> SdlResources::load_all_sprites(const std::string& folder) {
  // Calls the decoder directly, so the paths of the folder scan don't pass through resolve().
  return load_sprite_folder(log_, root_, folder, [this](const std::string& path) { return pictures_->decode_file(path); });
}

std::string SdlResources::streaming_assets_path() const {
  return (fs::path(root_.empty() ? "assets" : root_) / "streaming").string();
}

}  // namespace platform
