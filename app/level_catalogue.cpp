/*
 * Turns a folder of PNG files into the list of playable levels. Candidates are gathered by
 * extension, sorted by file name, then tested for signature, decoding and fitness as a level, with
 * the cheapest test first. A picture that fails is logged with its reason and left out, while the
 * rest carry on. Those that pass are stored with an enlarged thumbnail.
 */
#include "app/level_catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "game/colors.h"

namespace app {

namespace fs = std::filesystem;

namespace {
// Checked before decoding, so a stray file costs one line, not the decoder's line and ours.
bool has_png_signature(const fs::path& path) {
  static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  char head[8] = {};
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened or has fewer than eight bytes fails the read and counts as not a
  // PNG.
  return in.read(head, sizeof head) && std::equal(head, head + 8, kSignature);
}
}  // namespace

// Returns the reason a picture can't be a level, or an empty string if it can. Size is tested
// before colours, so an oversized picture is turned down before its palette is built.
std::string level_problem(const engine::Texture& picture, const LevelLimits& limits) {
  int side = limits.max_side ? limits.max_side : 256;
  if (picture.width() <= 0 || picture.height() <= 0) return "empty picture";
  if (picture.width() > side || picture.height() > side)
    return "larger than " + std::to_string(side) + " x " + std::to_string(side) + " (" +
           std::to_string(picture.width()) + " x " + std::to_string(picture.height()) + ")";
  size_t limit = limits.max_colors;
  // Zero means no limit, so this picks the smaller of the limits that are set: 40 labels and 30
  // hints give 30.
  if (limits.max_hints && (!limit || limits.max_hints < limit)) limit = limits.max_hints;
  auto palette = game::palette_of(picture, limit);
  if (palette.empty()) return "no opaque pixel";
  if (limits.max_colors && palette.size() > limits.max_colors)
    return "more colours than labels (over " + std::to_string(limits.max_colors) + ")";
  if (limits.max_hints && palette.size() > limits.max_hints)
    return "more colours than hint colours (over " + std::to_string(limits.max_hints) + ")";
  return {};
}

std::vector<Level> load_level_catalogue(engine::Resources& resources, engine::Log& log,
                                        const std::string& folder, const LevelLimits& limits) {
  std::vector<Level> out;
  std::error_code ec;
  std::vector<fs::path> files;
  // The error_code overloads report failures without throwing. A successful increment clears ec,
  // so a failed type check on one entry leaves out just that entry; failing to open or advance
  // through the folder ends the loop and returns an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png" && it->is_regular_file(ec)) files.push_back(fs::absolute(it->path(), ec));
  }
  if (ec) {
    log.write("level folder '" + folder + "' not read: " + ec.message(), engine::Severity::warning);
    return out;
  }
  // Directory order is unspecified, so sorting fixes the order of the levels. Names compare as
  // text: "10.png" comes before "2.png".
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  for (const auto& path : files) {
    std::string name = path.filename().string();
    std::shared_ptr<engine::Texture> picture;
    std::string problem;
    if (!has_png_signature(path)) problem = "not a PNG file";
    else if (!(picture = resources.load_texture(path.string()))) problem = "unreadable file";
    else problem = level_problem(*picture, limits);
    if (!problem.empty()) {
      log.write("level picture '" + name + "' skipped: " + problem, engine::Severity::warning);
      continue;
    }
    out.push_back({name, picture, make_thumbnail(*picture, path.stem().string())});
  }
  return out;
}

// Enlarges by a whole factor so that pixels stay sharp squares. A 20 x 10 picture gets scale 128 /
// 20 = 6 and border 12, making 144 x 84. Above 64 pixels a side the scale is 1, and nothing is
// shrunk. The picture must not be empty, or the division is by zero; level_problem rules that out
// beforehand.
std::shared_ptr<engine::Sprite> make_thumbnail(const engine::Texture& picture, const std::string& name) {
  constexpr int kTarget = 128;
  int side = std::max(picture.width(), picture.height());
  int scale = std::max(1, kTarget / side);
  int border = 2 * scale;
  int w = picture.width() * scale + 2 * border, h = picture.height() * scale + 2 * border;
  auto tex = engine::Texture::solid("thumb_" + name, w, h, engine::Color{0.97f, 0.96f, 0.93f, 1});
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      engine::Color c = picture.pixel(x, y);
      // Fully transparent pixels keep the light background colour.
      if (c.a == 0) continue;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) tex->set_pixel(border + x * scale + dx, border + y * scale + dy, c);
    }
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  sprite->texture = tex;
  return sprite;
}

}  // namespace app
