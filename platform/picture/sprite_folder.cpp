/*
 * Lists the picture files of one resource folder, sorts them by file name and makes a sprite of
 * each one that the caller's read function can decode. The folder name is checked before it is
 * joined to the root, and a failed picture costs a log line but doesn't stop the rest.
 */
#include "platform/picture/sprite_folder.h"

#include <algorithm>
#include <filesystem>

#include "engine/printable.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// Only the last extension counts, in any case: "Gem.PNG" passes, "gem.png.bak" doesn't.
bool is_picture_name(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// A folder name given by game code must stay inside the resources folder.
bool stays_inside(const fs::path& relative) {
  if (relative.is_absolute()) return false;
  // Whole parts are compared, so "a/../b" is refused even though it leads back inside, while a
  // folder named "..a" is accepted.
  for (const auto& part : relative)
    if (part == "..") return false;
  return true;
}

}  // namespace

std::vector<std::shared_ptr<engine::Sprite>> load_sprite_folder(
    engine::Log& log, const std::string& assets_root, const std::string& folder,
    const std::function<engine::PictureResult(const std::string& path)>& read) {
  std::vector<std::shared_ptr<engine::Sprite>> out;
  if (!stays_inside(folder)) {
    log.write("resource folder '" + folder + "' refused: outside the resources folder", engine::Severity::warning);
    return out;
  }
  fs::path dir = fs::path(assets_root) / "resources" / folder;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec) && is_picture_name(e.path())) files.push_back(e.path());
  // Directory order is unspecified, so sorting keeps the result the same from run to run. Names
  // compare character by character: "10.png" comes before "2.png".
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  for (const auto& f : files) {
    engine::PictureResult r = read(f.string());
    if (!r.texture) {
      log.write("picture '" + f.string() + "' not loaded: " + r.error, engine::Severity::warning);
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

}  // namespace platform
