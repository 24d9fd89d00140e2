/*
 * Turns picture files into playable levels. A folder is listed and put in order, then each file
 * passes through two stages: read_picture_file checks and decodes it, and level_from reduces it to
 * the limits, tests the level rules and draws the thumbnail. Both stages hand on one LevelRead,
 * whose refusal says whether the file failed and whose why holds the reason. On success a filled
 * why is instead a note on what was reduced. Nothing is kept between calls, and a file that fails
 * is logged and left out while the rest go on.
 */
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
#include "game/picture_reduce.h"

namespace scenes {

namespace fs = std::filesystem;

namespace {

using helps::LevelRead;
using helps::Refusal;

constexpr size_t kDefaultMaxBytes = size_t(32) * 1024 * 1024;

// Whole units only, with the remainder dropped: 5.5 MiB reads "5 MiB". Sizes under 1 MiB are given
// in KiB.
std::string size_text(uintmax_t bytes) {
  return bytes < 1024 * 1024 ? std::to_string(bytes / 1024) + " KiB" : std::to_string(bytes / (1024 * 1024)) + " MiB";
}

// Opaque pixels of `picture`, counting no further than `enough`.
int opaque_pixels(const engine::Texture& picture, int enough) {
  // Both loops test n, so the scan ends as soon as `enough` is reached instead of walking the
  // whole picture. Any alpha above zero counts, however faint.
  int n = 0;
  for (int y = 0; y < picture.height() && n < enough; ++y)
    for (int x = 0; x < picture.width() && n < enough; ++x) n += picture.pixel(x, y).a > 0;
  return n;
}

bool has_picture_extension(const fs::path& path) {
  // Lower case first, so "A.PNG" is accepted. The lambda takes unsigned char because tolower is
  // undefined for negative values, which plain char can give for non-ASCII bytes.
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// Checked before decoding, so a stray file costs one line, not the decoder's line and ours.
// Why `path` can't be a level picture by what it is, its size and its first bytes.
Refusal file_problem(const fs::path& path, uintmax_t max_bytes, std::string& why) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  // These returns use the comma operator: the reason is stored in why, then the refusal after the
  // comma is returned.
  if (ec || !fs::exists(status)) return why = "no such file", Refusal::missing;
  if (fs::is_directory(status)) return why = "a folder", Refusal::folder;
  // Must come before fopen: opening a pipe, for one, could block until something writes to it.
  // status follows links, so a link to a picture is judged by its target.
  if (ec || !fs::is_regular_file(status)) return why = "not a regular file", Refusal::not_a_file;
  uintmax_t size = fs::file_size(path, ec);
  if (ec) return why = "unreadable file (" + ec.message() + ")", Refusal::damaged;
  if (size > max_bytes) return why = "file is " + size_text(size) + ", larger than " + size_text(max_bytes), Refusal::too_large;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return why = std::string("unreadable file (") + std::strerror(errno) + ")", Refusal::damaged;
  unsigned char head[8] = {};
  size_t got = std::fread(head, 1, sizeof head, f);
  bool failed = std::ferror(f) != 0;
  // Saved before fclose, which may overwrite errno.
  int error = errno;
  std::fclose(f);
  if (failed) return why = std::string("unreadable file (") + std::strerror(error) + ")", Refusal::damaged;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // PNG needs all eight signature bytes, JPEG only three, so a very short file can still pass as
  // JPEG here and is left to the decoder. An empty file matches neither.
  const bool png = got == sizeof head && std::equal(head, head + 8, kPng);
  const bool jpeg = got >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff;
  if (!png && !jpeg) return why = "not a PNG or JPEG picture", Refusal::not_a_picture;
  return Refusal::none;
}

Refusal refusal_of(engine::PictureFault fault) {
  switch (fault) {
    case engine::PictureFault::not_a_picture: return Refusal::not_a_picture;
    case engine::PictureFault::too_large: return Refusal::too_large;
    // Every other fault the decoder reports counts as a damaged file.
    default: return Refusal::damaged;
  }
}

// A picture changed in both ways gives, for example, "400 x 300 scaled to 256 x 192, colours
// reduced to 12". The colours are counted on the reduced picture, so the number is what the level
// really has.
std::string reduction_note(const engine::Texture& before, const game::ReducedPicture& r) {
  std::string note;
  if (r.scaled)
    note += std::to_string(before.width()) + " x " + std::to_string(before.height()) + " scaled to " +
            std::to_string(r.picture->width()) + " x " + std::to_string(r.picture->height());
  if (r.quantised)
    note += (note.empty() ? "" : ", ") + std::string("colours reduced to ") +
            std::to_string(game::palette_of(*r.picture).size());
  return note;
}

// Keeps the order of `files`, which becomes the order of the levels, so callers sort before
// calling.
std::vector<Level> read_all(engine::Resources& resources, engine::Log& log, const std::vector<fs::path>& files,
                            const LevelLimits& limits) {
  std::vector<Level> out;
  for (const auto& path : files) {
    // The file's own name reads it; the game shows and keeps it as valid UTF-8.
    std::string name = engine::valid_utf8(path.filename().string());
    LevelRead r = read_level(resources, path.string(), name, limits);
    if (!r.ok()) {
      log.write("level picture '" + name + "' skipped: " + r.why, engine::Severity::warning);
      continue;
    }
    if (!r.why.empty()) log.write("level picture '" + name + "' made playable: " + r.why);
    out.push_back({name, r.picture, r.thumbnail});
  }
  return out;
}

// The pictures of `folder` (by extension; hidden files, such as a copy in progress, left out).
std::vector<fs::path> pictures_in(const std::string& folder, std::error_code& ec) {
  // A directory iterator gives entries in no set order, so both callers sort the result. They also
  // check ec and drop the list if the walk failed.
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (has_picture_extension(p) && p.filename().string()[0] != '.' && it->is_regular_file(ec))
      files.push_back(fs::absolute(p, ec));
  }
  return files;
}

}  // namespace

// Returns the first problem found, or an empty string for a playable picture. A side equal to the
// limit still passes: with a side of 256, 256 x 256 is accepted and 257 x 10 is not.
std::string level_problem(const engine::Texture& picture, const LevelLimits& limits) {
  const int side = limits.side();
  if (picture.width() <= 0 || picture.height() <= 0) return "empty picture";
  if (picture.width() > side || picture.height() > side)
    return "larger than " + std::to_string(side) + " x " + std::to_string(side) + " (" +
           std::to_string(picture.width()) + " x " + std::to_string(picture.height()) + ")";
  auto palette = game::palette_of(picture, limits.colours());
  if (palette.empty()) return "no opaque pixel";
  // A level is won when every cube carries a gem, which takes at least two cubes.
  if (opaque_pixels(picture, 2) < 2) return "only one opaque pixel (a level needs two cubes to be won)";
  // Zero in max_colors or max_hints switches that check off. Both are tested because each colour
  // needs a label and a hint colour, and the two lists may differ in length.
  if (limits.max_colors && palette.size() > limits.max_colors)
    return "more colours than labels (over " + std::to_string(limits.max_colors) + ")";
  if (limits.max_hints && palette.size() > limits.max_hints)
    return "more colours than hint colours (over " + std::to_string(limits.max_hints) + ")";
  return {};
}

LevelRead read_picture_file(engine::Resources& resources, const std::string& path, const std::string& file,
                            const LevelLimits& limits) {
  LevelRead r{.file = file};
  // Whatever one file does, even running out of memory, costs that file only.
  try {
    // Zero in max_bytes means the default of 32 MiB, not an empty allowance.
    const uintmax_t max_bytes = limits.max_bytes ? limits.max_bytes : kDefaultMaxBytes;
    if ((r.refusal = file_problem(path, max_bytes, r.why)) != Refusal::none) return r;
    engine::PictureResult decoded = resources.read_picture(path);
    if (!decoded.ok()) {
      r.why = decoded.error.empty() ? "unreadable file" : decoded.error;
      r.refusal = refusal_of(decoded.fault);
      return r;
    }
    r.decoded = decoded.texture;
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so it has to be caught first to be told apart from
    // damage. Rebuilding r as a whole drops anything stored before the throw.
    r = {.file = file, .refusal = Refusal::too_large, .why = "out of memory"};
  } catch (const std::exception& e) {
    r = {.file = file, .refusal = Refusal::damaged, .why = e.what()};
  }
  return r;
}

LevelRead level_from(LevelRead r, const LevelLimits& limits) {
  // A refused read passes through unchanged, so read_level can chain the two stages without a
  // check between them.
  if (!r.ok()) return r;
  const std::string file = r.file;
  try {
    game::ReducedPicture reduced =
        game::reduce_picture(r.decoded, {.max_side = limits.side(), .max_colors = limits.colours()});
    // The rules are applied to the reduced picture, not the decoded one, so a picture that was too
    // large or had too many colours can still become a level.
    if (std::string why = level_problem(*reduced.picture, limits); !why.empty()) {
      r.why = why;
      r.refusal = Refusal::empty;
      return r;
    }
    r.picture = reduced.picture;
    r.thumbnail = make_thumbnail(*r.picture, engine::valid_utf8(fs::path(file).stem().string()));
    // Compares against r.decoded for the original size, so the decoded picture must still be held
    // at this point.
    if (reduced.scaled || reduced.quantised) r.why = reduction_note(*r.decoded, reduced);
  } catch (const std::bad_alloc&) {
    r = {.file = file, .refusal = Refusal::too_large, .why = "out of memory"};
  } catch (const std::exception& e) {
    r = {.file = file, .refusal = Refusal::damaged, .why = e.what()};
  }
  return r;
}

LevelRead read_level(engine::Resources& resources, const std::string& path, const std::string& file,
                     const LevelLimits& limits) {
  return level_from(read_picture_file(resources, path, file, limits), limits);
}

std::vector<Level> load_level_catalogue(engine::Resources& resources, engine::Log& log,
                                        const std::string& folder, const LevelLimits& limits) {
  std::error_code ec;
  std::vector<fs::path> files = pictures_in(folder, ec);
  if (ec) {
    log.write("level folder '" + folder + "' not read: " + ec.message(), engine::Severity::warning);
    return {};
  }
  // Names compare byte by byte, so "10.png" comes before "2.png", and capitals before small
  // letters. Pad numbers with zeros to get a numeric order.
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  return read_all(resources, log, files, limits);
}

std::vector<Level> load_added_pictures(engine::Resources& resources, engine::Log& log, const std::string& folder,
                                       const LevelLimits& limits) {
  std::error_code ec;
  // No folder, or one that doesn't exist yet, simply means no added pictures and logs nothing,
  // unlike load_level_catalogue, which warns.
  if (folder.empty() || !fs::is_directory(folder, ec)) return {};
  std::vector<fs::path> files = pictures_in(folder, ec);
  if (ec) {
    log.write("pictures folder '" + folder + "' not read: " + ec.message(), engine::Severity::warning);
    return {};
  }
  // In the order they were added: their names are content hashes.
  std::vector<std::pair<fs::file_time_type, fs::path>> dated;
  // If the time can't be read, last_write_time returns the earliest possible value, so that file
  // sorts first instead of being lost. Files with equal times fall back to path order, as pairs
  // compare their second member next.
  for (auto& f : files) dated.push_back({fs::last_write_time(f, ec), f});
  std::sort(dated.begin(), dated.end());
  files.clear();
  for (auto& [when, f] : dated) files.push_back(f);
  return read_all(resources, log, files, limits);
}

// The picture must have at least one pixel, since its longer side is a divisor below. level_from
// ensures this by running level_problem first.
std::shared_ptr<engine::Sprite> make_thumbnail(const engine::Texture& picture, const std::string& name, int target) {
  int side = std::max(picture.width(), picture.height());
  // A whole-number scale keeps every cell an equal square. With a target of 160, a 20 x 10 picture
  // gets scale 8 and border 16, so 192 x 112 in all: the border comes on top of the target. A
  // picture larger than the target stays at scale 1 and is not shrunk.
  int scale = std::max(1, target / side);
  int border = 2 * scale;
  int w = picture.width() * scale + 2 * border, h = picture.height() * scale + 2 * border;
  auto tex = engine::Texture::solid("thumb_" + name, w, h, engine::Color{0.97f, 0.96f, 0.93f, 1});
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      engine::Color c = picture.pixel(x, y);
      // Skipped pixels leave the paper colour showing, so the empty parts of the picture look like
      // the border.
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
