#include "scenes/level_catalogue.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "engine/printable.h"
#include "game/colors.h"

namespace scenes {

namespace fs = std::filesystem;

namespace {

std::string size_text(uintmax_t bytes) {
  return bytes < 1024 * 1024 ? std::to_string(bytes / 1024) + " KiB" : std::to_string(bytes / (1024 * 1024)) + " MiB";
}

// Opaque pixels of `picture`, counting no further than `enough`.
int opaque_pixels(const engine::Texture& picture, int enough) {
  int n = 0;
  for (int y = 0; y < picture.height() && n < enough; ++y)
    for (int x = 0; x < picture.width() && n < enough; ++x) n += picture.pixel(x, y).a > 0;
  return n;
}

// Checked before decoding, so a stray file costs one line, not the decoder's line and ours.
// Why `path` can't be a level picture by its size and first bytes, or empty.
std::string file_problem(const fs::path& path, uintmax_t max_bytes) {
  std::error_code ec;
  uintmax_t size = fs::file_size(path, ec);
  if (ec) return "unreadable file (" + ec.message() + ")";
  if (size > max_bytes)
    return "file is " + size_text(size) + ", larger than " + size_text(max_bytes);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::string("unreadable file (") + std::strerror(errno) + ")";
  static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  char head[8] = {};
  size_t got = std::fread(head, 1, sizeof head, f);
  bool failed = std::ferror(f) != 0;
  int error = errno;
  std::fclose(f);
  if (failed) return std::string("unreadable file (") + std::strerror(error) + ")";
  return got == sizeof head && std::equal(head, head + 8, kSignature) ? std::string() : "not a PNG file";
}

// Why the file can't be a level, or empty; `picture` is set when it can.
std::string check_file(engine::Resources& resources, const fs::path& path, const LevelLimits& limits,
                       std::shared_ptr<engine::Texture>& picture) {
  uintmax_t max_bytes = limits.max_bytes ? limits.max_bytes : 4 * 1024 * 1024;
  if (std::string why = file_problem(path, max_bytes); !why.empty()) return why;
  engine::PictureResult r = resources.read_picture(path.string());
  if (!r.ok()) return r.error.empty() ? "unreadable file" : r.error;
  picture = r.texture;
  return level_problem(*picture, limits);
}

}  // namespace

std::string level_problem(const engine::Texture& picture, const LevelLimits& limits) {
  int side = limits.max_side ? limits.max_side : 256;
  if (picture.width() <= 0 || picture.height() <= 0) return "empty picture";
  if (picture.width() > side || picture.height() > side)
    return "larger than " + std::to_string(side) + " x " + std::to_string(side) + " (" +
           std::to_string(picture.width()) + " x " + std::to_string(picture.height()) + ")";
  size_t limit = limits.max_colors;
  if (limits.max_hints && (!limit || limits.max_hints < limit)) limit = limits.max_hints;
  auto palette = game::palette_of(picture, limit);
  if (palette.empty()) return "no opaque pixel";
  // A level is won when every cube carries a gem, which takes at least two cubes.
  if (opaque_pixels(picture, 2) < 2) return "only one opaque pixel (a level needs two cubes to be won)";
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
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png" && it->is_regular_file(ec)) files.push_back(fs::absolute(it->path(), ec));
  }
  if (ec) {
    log.write("level folder '" + folder + "' not read: " + ec.message(), engine::Severity::warning);
    return out;
  }
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  for (const auto& path : files) {
    // The file's own name reads it; the game shows and keeps it as valid UTF-8.
    std::string name = engine::valid_utf8(path.filename().string());
    std::string problem;
    // Whatever one file does, even running out of memory, costs that file only.
    try {
      std::shared_ptr<engine::Texture> picture;
      problem = check_file(resources, path, limits, picture);
      if (problem.empty()) out.push_back({name, picture, make_thumbnail(*picture, engine::valid_utf8(path.stem().string()))});
    } catch (const std::bad_alloc&) {
      problem = "out of memory";
    } catch (const std::exception& e) {
      problem = e.what();
    }
    if (!problem.empty()) log.write("level picture '" + name + "' skipped: " + problem, engine::Severity::warning);
  }
  return out;
}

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
      if (c.a == 0) continue;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) tex->set_pixel(border + x * scale + dx, border + y * scale + dy, c);
    }
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  sprite->texture = tex;
  return sprite;
}

}  // namespace scenes
