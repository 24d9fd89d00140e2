#include "helps/picture_drop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "ads/ADManager.h"
#include "engine/content_hash.h"
#include "engine/object.h"
#include "engine/printable.h"
#include "engine/world.h"
#include "game/gamemanager.h"

namespace helps {

namespace {

namespace fs = std::filesystem;

constexpr size_t kDefaultMaxBytes = size_t(32) * 1024 * 1024;

std::string mib(uintmax_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB"; }

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The whole regular file at `path`, at most `limit` bytes; `why` says what stopped it. What the
// path is, is asked of the file it opens, never through a link, and a pipe is not waited on.
Refusal read_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& why) {
  Fd f{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (f.fd < 0) {
    const int error = errno;
    if (error == ELOOP) return why = "a link, not the picture itself", Refusal::link;
    why = std::string("can't be opened (") + std::strerror(error) + ")";
    return error == ENOENT ? Refusal::missing : Refusal::damaged;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return why = std::string("can't be read (") + std::strerror(errno) + ")", Refusal::damaged;
  if (S_ISDIR(st.st_mode)) return why = "a folder", Refusal::folder;
  if (!S_ISREG(st.st_mode)) return why = "not a regular file", Refusal::not_a_file;
  if (uintmax_t(st.st_size) > limit) {
    why = "file is " + mib(uintmax_t(st.st_size)) + ", larger than " + mib(limit);
    return Refusal::too_large;
  }
  // Read to the end, not to the size seen: a file may grow while it is read.
  out.resize(size_t(st.st_size) + 1);
  size_t got = 0;
  for (;;) {
    if (got == out.size()) {
      if (out.size() > limit) {
        why = "file is larger than " + mib(limit);
        return Refusal::too_large;
      }
      out.resize(std::min(limit + 1, out.size() * 2));
    }
    ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("can't be read (") + std::strerror(errno) + ")";
      return Refusal::damaged;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  if (got > limit) {
    why = "file is larger than " + mib(limit);
    return Refusal::too_large;
  }
  out.resize(got);
  return Refusal::none;
}

// ".png" or ".jpg" by the file's first bytes, or empty when it is neither.
std::string picture_extension(const std::vector<uint8_t>& b) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return ".png";
  if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) return ".jpg";
  return {};
}

// The number of the catalogue's level showing exactly this picture, or 0.
size_t level_showing(const engine::Texture& picture) {
  auto* gm = game::gamemanager::instance.get();
  if (!gm) return 0;
  for (size_t i = 0; i < gm->ourtxt.size() && i < gm->oursprites.size(); ++i) {
    const auto& t = gm->ourtxt[i];
    if (t && t->width() == picture.width() && t->height() == picture.height() && t->rgba() == picture.rgba())
      return i + 1;
  }
  return 0;
}

// Removes a file on every way out but one.
struct Incoming {
  fs::path path;
  bool keep = false;
  ~Incoming() {
    std::error_code ec;
    if (!keep && !path.empty()) fs::remove(path, ec);
  }
};

}  // namespace

void PictureDrop::on_frame() {
  // A copy: what a drop does may run frames of its own one day, and the input is cleared per frame.
  const std::vector<std::string> files = world().input().dropped_files();
  if (files.empty()) return;
  std::vector<DropOutcome> outcomes;
  const bool asking = !questions_.empty();
  for (const std::string& path : files) {
    DropOutcome o = take(path);
    if (!o.asked) outcomes.push_back(std::move(o));
  }
  if (!outcomes.empty()) toast(outcomes);
  if (!asking) show_question();
}

void PictureDrop::on_destroy() {
  if (holding_) world().time().time_scale = held_scale_;
  holding_ = false;
}

void PictureDrop::toast(const std::vector<DropOutcome>& outcomes) {
  if (!say) return;
  if (ads::ADManager* ad = ads::ADManager::_instance.get()) ad->androidToast(say(outcomes));
}

DropOutcome PictureDrop::take(const std::string& path) {
  auto& log = world().log();
  DropOutcome out;
  fs::path p(path);
  // Shown to the player (a toast): any bytes of a file name become valid UTF-8.
  out.name = engine::valid_utf8(p.has_filename() ? p.filename().string() : p.parent_path().filename().string());
  const std::string shown = "'" + engine::printable(path) + "'";
  auto refuse = [&](Refusal r, const std::string& why) {
    out.refusal = r;
    log.write("dropped file " + shown + " not added: " + why, engine::Severity::warning);
    return out;
  };
  try {
    std::vector<uint8_t> bytes;
    std::string why;
    if (Refusal r = read_file(path, max_bytes ? max_bytes : kDefaultMaxBytes, bytes, why); r != Refusal::none)
      return refuse(r, why);
    const std::string ext = picture_extension(bytes);
    if (ext.empty()) return refuse(Refusal::not_a_picture, "not a PNG or JPEG picture");
    // Named by what it holds: the same file dropped again lands on the same name.
    const std::string hash = engine::content_hash(bytes);
    const std::string file = hash + ext;

    // Read back from its copy, exactly as the next start will read it.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return refuse(Refusal::not_saved, "the folder '" + folder + "' can't be made (" + ec.message() + ")");
    Incoming incoming{fs::path(folder) / (".incoming-" + file)};
    {
      std::ofstream copy(incoming.path, std::ios::binary | std::ios::trunc);
      copy.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      copy.close();
      if (!copy) return refuse(Refusal::not_saved, "can't be written to '" + incoming.path.string() + "'");
    }
    LevelRead picture = decode ? decode(incoming.path.string(), file) : LevelRead{.refusal = Refusal::damaged};
    if (!picture.ok()) return refuse(picture.refusal, picture.why);
    if (!picture.decoded || !needs_size_choice(*picture.decoded, sizes)) {
      LevelRead level = this->level ? this->level(std::move(picture)) : LevelRead{.refusal = Refusal::damaged};
      if (!level.ok()) return refuse(level.refusal, level.why);
      if (size_t n = level_showing(*level.picture)) {
        out.level = n;
        log.write("dropped file " + shown + " is level " + std::to_string(n) + " already");
        return out;
      }
      fs::rename(incoming.path, fs::path(folder) / file, ec);
      if (ec) return refuse(Refusal::not_saved, "can't be kept in '" + folder + "' (" + ec.message() + ")");
      incoming.keep = true;
      out.level = add ? add(level) : 0;
      out.added = true;
      log.write("dropped file " + shown + " added as level " + std::to_string(out.level) + " (" + file + ")");
      return out;
    }
    // Too large or too colourful to play as it is: the player chooses what it becomes, and only
    // that is kept (the copy goes when this returns).
    SizeQuestion q{.name = out.name, .shown = shown, .hash = hash};
    q.choices = size_choices(picture.decoded, sizes, problem);
    if (q.choices.empty()) return refuse(Refusal::empty, "no size of it makes a level");
    for (const SizeChoice& c : q.choices) q.levels.push_back(level_showing(*c.picture));
    std::string offered;
    for (const SizeChoice& c : q.choices)
      offered += (offered.empty() ? "" : ", ") + std::to_string(c.picture->width()) + " x " +
                 std::to_string(c.picture->height());
    log.write("dropped file " + shown + " (" + std::to_string(picture.decoded->width()) + " x " +
              std::to_string(picture.decoded->height()) + ") asks for its size: " + offered);
    questions_.push_back(std::move(q));
    out.asked = true;
  } catch (const std::bad_alloc&) {
    return refuse(Refusal::too_large, "out of memory");
  }
  return out;
}

void PictureDrop::choose(size_t i) {
  if (questions_.empty() || i >= questions_.front().choices.size()) return;
  SizeQuestion q = std::move(questions_.front());
  questions_.pop_front();
  toast({keep_choice(q, i)});
  show_question();
}

void PictureDrop::cancel() {
  if (questions_.empty()) return;
  world().log().write("dropped file " + questions_.front().shown + " not added: no size chosen");
  questions_.pop_front();
  show_question();
}

DropOutcome PictureDrop::keep_choice(const SizeQuestion& q, size_t i) {
  auto& log = world().log();
  const SizeChoice& choice = q.choices[i];
  const engine::Texture& picture = *choice.picture;
  DropOutcome out{.name = q.name};
  auto refuse = [&](Refusal r, const std::string& why) {
    out.refusal = r;
    log.write("dropped file " + q.shown + " not added: " + why, engine::Severity::warning);
    return out;
  };
  const std::string size = std::to_string(picture.width()) + "x" + std::to_string(picture.height());
  try {
    if (size_t n = level_showing(picture)) {
      out.level = n;
      log.write("dropped file " + q.shown + " at " + size + " is level " + std::to_string(n) + " already");
      return out;
    }
    // The level as chosen, under the dropped file's hash and its size: the same choice again is
    // the same file, another size another one.
    const std::string file = q.hash + "-" + size + ".png";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return refuse(Refusal::not_saved, "the folder '" + folder + "' can't be made (" + ec.message() + ")");
    Incoming incoming{fs::path(folder) / (".incoming-" + file)};
    if (std::string why = world().resources().write_picture(incoming.path.string(), picture); !why.empty())
      return refuse(Refusal::not_saved, "can't be written to '" + incoming.path.string() + "' (" + why + ")");
    LevelRead level = decode ? decode(incoming.path.string(), file) : LevelRead{.refusal = Refusal::damaged};
    if (level.ok()) level = this->level ? this->level(std::move(level)) : LevelRead{.refusal = Refusal::damaged};
    if (!level.ok()) return refuse(level.refusal, level.why);
    // What the next start reads is what the player chose, pixel for pixel.
    if (level.picture->width() != picture.width() || level.picture->rgba() != picture.rgba())
      return refuse(Refusal::not_saved, "'" + incoming.path.string() + "' reads back differently");
    fs::rename(incoming.path, fs::path(folder) / file, ec);
    if (ec) return refuse(Refusal::not_saved, "can't be kept in '" + folder + "' (" + ec.message() + ")");
    incoming.keep = true;
    out.level = add ? add(level) : 0;
    out.added = true;
    log.write("dropped file " + q.shown + " added at " + size + " as level " + std::to_string(out.level) + " (" +
              file + ")");
  } catch (const std::bad_alloc&) {
    return refuse(Refusal::too_large, "out of memory");
  }
  return out;
}

void PictureDrop::show_question() {
  const SizeQuestion* q = question();
  auto& time = world().time();
  // The game waits while the player chooses: the dialog may be over a level being painted.
  if (q && !holding_) {
    held_scale_ = time.time_scale;
    time.time_scale = 0;
    holding_ = true;
  } else if (!q && holding_) {
    time.time_scale = held_scale_;
    holding_ = false;
  }
  if (ask) ask(q);
}

}  // namespace helps
