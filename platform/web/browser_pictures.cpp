/*
 * Turns picture files and fetched bytes into textures from pixels that the page's script functions
 * decode. Packaged pictures go through preload and later read_file, which expects the pixels to be
 * ready; others go through start_decode, repeated calls of finish_decode, and drop when the result
 * is no longer wanted. Both paths check the encoded bytes before asking for a result and the
 * decoded size before allocating pixels.
 */
#include "platform/web/browser_pictures.h"

#include <filesystem>
#include <new>
#include <vector>

#include "platform/web/js_text.h"

extern "C" {
void cpweb_pictures_preload(const char* roots, void (*done)(void*), void* arg);
int cpweb_picture_size(const char* path, int32_t* out);
void cpweb_picture_copy(const char* path, uint8_t* dst);
char* cpweb_picture_error(const char* path);
void cpweb_decode_start(int id, const uint8_t* bytes, size_t size);
int cpweb_decode_state(int id, int32_t* out);
char* cpweb_decode_error(int id);
void cpweb_decode_take(int id, uint8_t* dst);
void cpweb_decode_drop(int id);
}

namespace platform {
namespace {

// The decoded size must be the one the checks passed: a browser never makes a picture larger
// than its header says, but the limits hold whatever it did.
bool fits(int w, int h, const PictureLimits& limits, std::string& error) {
  if (w > 0 && h > 0 && w <= limits.max_side && h <= limits.max_side) return true;
  error = "picture is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than " +
          std::to_string(limits.max_side) + " x " + std::to_string(limits.max_side) + " or empty";
  return false;
}

}  // namespace

void BrowserPictures::preload(const std::vector<std::string>& roots, void (*done)(void*), void* arg) {
  std::string list;
  // The folders cross to the script as one C string, with a newline after each.
  for (const std::string& r : roots) list += r + "\n";
  cpweb_pictures_preload(list.c_str(), done, arg);
}

engine::PictureResult BrowserPictures::read_file(const std::string& path) const {
  engine::PictureResult r;
  try {
    std::vector<uint8_t> bytes;
    PictureHeader header;
    if (!read_picture_file(path, limits_.max_file_bytes, bytes, r.error, r.fault) ||
        !check_picture(bytes, limits_, header, r.error, r.fault))
      return r;
    int32_t size[2] = {};
    // 0 means that there is no decoding result for this path and -1 that decoding failed;
    // otherwise size holds width and height.
    switch (cpweb_picture_size(path.c_str(), size)) {
      case 0:
        r.error = "not decoded: the page decodes the pictures it ships before the game starts, no others";
        r.fault = engine::PictureFault::unreadable;
        return r;
      case -1:
        r.error = take_js_text(cpweb_picture_error(path.c_str()));
        r.fault = engine::PictureFault::damaged;
        return r;
      default:
        break;
    }
    if (!fits(size[0], size[1], limits_, r.error)) {
      r.fault = engine::PictureFault::too_large;
      return r;
    }
    // Four bytes per pixel, multiplied as size_t: 640 x 480 needs 1,228,800 bytes. fits has
    // already ruled out negative sides, which would turn into huge sizes here.
    std::vector<uint8_t> rgba(size_t(size[0]) * size_t(size[1]) * 4);
    cpweb_picture_copy(path.c_str(), rgba.data());
    r.texture = std::make_shared<engine::Texture>(std::filesystem::path(path).stem().string(), size[0], size[1],
                                                  std::move(rgba));
  } catch (const std::bad_alloc&) {
    r.error = "out of memory";
    r.fault = engine::PictureFault::too_large;
  }
  return r;
}

int BrowserPictures::start_decode(std::span<const uint8_t> bytes, std::string& error) {
  PictureHeader header;
  engine::PictureFault fault;
  // The caller gets the error text but not the fault. 0 can stand for a refusal because job
  // numbers start at 1.
  if (!check_picture(bytes, limits_, header, error, fault)) return 0;
  const int job = next_job_++;
  cpweb_decode_start(job, bytes.data(), bytes.size());
  return job;
}

std::optional<engine::PictureResult> BrowserPictures::finish_decode(int job, const std::string& name) {
  int32_t size[2] = {};
  const int state = cpweb_decode_state(job, size);
  // An empty optional means ask again later, unlike a result with an error, which ends the job.
  if (state == 0) return std::nullopt;
  engine::PictureResult r;
  if (state < 0) {
    r.error = take_js_text(cpweb_decode_error(job));
    r.fault = engine::PictureFault::damaged;
    cpweb_decode_drop(job);
    return r;
  }
  if (!fits(size[0], size[1], limits_, r.error)) {
    r.fault = engine::PictureFault::too_large;
    cpweb_decode_drop(job);
    return r;
  }
  try {
    std::vector<uint8_t> rgba(size_t(size[0]) * size_t(size[1]) * 4);
    cpweb_decode_take(job, rgba.data());
    r.texture = std::make_shared<engine::Texture>(name, size[0], size[1], std::move(rgba));
  } catch (const std::bad_alloc&) {
    // The allocation can fail before the pixels are taken, so the job is dropped here as on the
    // other failures.
    cpweb_decode_drop(job);
    r.error = "out of memory";
    r.fault = engine::PictureFault::too_large;
  }
  return r;
}

void BrowserPictures::drop(int job) { cpweb_decode_drop(job); }

}  // namespace platform
