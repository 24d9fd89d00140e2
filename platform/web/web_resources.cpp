/*
 * Serves the page's pictures, sprites and default font from the assets mounted at kWebAssetsRoot.
 * Single pictures pass through resolve() and then BrowserPictures.
 */
#include "platform/web/web_resources.h"

#include <filesystem>

#include "platform/picture/sprite_folder.h"

namespace platform {

WebResources::WebResources(engine::Log& log, std::shared_ptr<BrowserPictures> pictures, std::string font_families)
    : log_(log),
      pictures_(std::move(pictures)),
      font_(std::make_shared<engine::Font>(engine::Font{"browser", std::move(font_families)})) {}

std::string WebResources::resolve(const std::string& path) const {
  std::filesystem::path p(path);
  // Only a relative path gets the root: "ui/a.png" becomes "/assets/ui/a.png", while "/tmp/a.png"
  // stays as it is.
  if (p.is_relative()) p = std::filesystem::path(kWebAssetsRoot) / p;
  return p.string();
}

engine::PictureResult WebResources::read_picture(const std::string& path) { return pictures_->read_file(resolve(path)); }

std::shared_ptr<engine::Texture> WebResources::load_texture(const std::string& path) {
  engine::PictureResult r = read_picture(path);
  // Resolved again so that the log names the full path that was tried.
  if (!r.texture) log_.write("picture '" + resolve(path) + "' not loaded: " + r.error, engine::Severity::warning);
  return r.texture;
}

std::vector<std::shared_ptr<engine::Sprite>> WebResources::load_all_sprites(const std::string& folder) {
  // The loader is given the root itself, so the callback reads its paths without resolve().
  return load_sprite_folder(log_, kWebAssetsRoot, folder, [this](const std::string& p) { return pictures_->read_file(p); });
}

std::string WebResources::streaming_assets_path() const { return std::string(kWebAssetsRoot) + "/streaming"; }

}  // namespace platform
