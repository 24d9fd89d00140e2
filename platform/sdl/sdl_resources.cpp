#include "platform/sdl/sdl_resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/printable.h"
#include "platform/sdl/asset_paths.h"
#include "platform/picture/picture_codec.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

bool is_picture_name(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// A folder name given by game code must stay inside the resources folder.
bool stays_inside(const fs::path& relative) {
  if (relative.is_absolute()) return false;
  for (const auto& part : relative)
    if (part == "..") return false;
  return true;
}

}  // namespace

SdlResources::SdlResources(engine::Log& log, ResourcesConfig config)
    : log_(log), pictures_(config.pictures ? config.pictures : std::make_shared<PictureCodec>()) {
  root_ = config.assets_root.empty() ? find_assets_root() : config.assets_root;
  if (root_.empty()) log_.write("assets folder not found (set CUBEPAINT_ASSETS): resources will be missing", engine::Severity::warning);
  else log_.write("assets from '" + root_ + "'");
  std::string font = config.font_path;
  std::error_code ec;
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
  if (p.is_relative() && !root_.empty()) p = fs::path(root_) / p;
  return p.string();
}

engine::PictureResult SdlResources::read_picture(const std::string& path) {
  return pictures_->decode_file(resolve(path));
}

std::shared_ptr<engine::Texture> SdlResources::load_texture(const std::string& path) {
  engine::PictureResult r = read_picture(path);
  if (!r.texture) log_.write("picture '" + resolve(path) + "' not loaded: " + r.error, engine::Severity::warning);
  return r.texture;
}

std::vector<std::shared_ptr<engine::Sprite>> SdlResources::load_all_sprites(const std::string& folder) {
  std::vector<std::shared_ptr<engine::Sprite>> out;
  if (!stays_inside(folder)) {
    log_.write("resource folder '" + folder + "' refused: outside the resources folder", engine::Severity::warning);
    return out;
  }
  fs::path dir = fs::path(root_) / "resources" / folder;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec) && is_picture_name(e.path())) files.push_back(e.path());
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  for (const auto& f : files) {
    engine::PictureResult r = pictures_->decode_file(f.string());
    if (!r.texture) {
      log_.write("picture '" + f.string() + "' not loaded: " + r.error, engine::Severity::warning);
      continue;
    }
    auto s = std::make_shared<engine::Sprite>();
    s->name = engine::valid_utf8(f.stem().string());  // a file name: any bytes
    s->texture = r.texture;
    s->rect = {0, 0, float(r.texture->width()), float(r.texture->height())};
    out.push_back(std::move(s));
  }
  return out;
}

std::string SdlResources::streaming_assets_path() const {
  return (fs::path(root_.empty() ? "assets" : root_) / "streaming").string();
}

}  // namespace platform
