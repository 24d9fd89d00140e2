/*
 * Turns picture bytes or a picture file into a texture, reporting failure as an error text and a
 * fault in the result. decode_file reads the file and hands its bytes to decode, which runs
 * check_picture before it picks the decoder by the format found.
 */
#include "platform/picture/picture_codec.h"

#include <filesystem>
#include <new>

#include "platform/picture/picture_formats.h"

namespace platform {

PictureCodec::PictureCodec(PictureLimits limits) : limits_(with_defaults(limits)) {}

engine::PictureResult PictureCodec::decode(std::span<const uint8_t> bytes, const std::string& name) {
  using engine::PictureFault;
  engine::PictureResult r;
  PictureHeader header;
  if (!check_picture(bytes, limits_, header, r.error, r.fault)) return r;
  try {
    picture::Decoded d;
    if (header.format == PictureFormat::png) picture::decode_png(bytes, limits_.max_side, d);
    else picture::decode_jpeg(bytes, limits_.max_side, d);
    if (!d.error.empty()) {
      r.error = d.error;
      // Compares the text, not the pointer: running out of memory counts as a picture too large,
      // any other decoder error as damage.
      r.fault = d.error == picture::kOutOfMemory ? PictureFault::too_large : PictureFault::damaged;
      return r;
    }
    r.texture = std::make_shared<engine::Texture>(name, d.width, d.height, std::move(d.rgba));
  } catch (const std::bad_alloc&) {
    r.error = picture::kOutOfMemory;
    r.fault = PictureFault::too_large;
  }
  return r;
}

engine::PictureResult PictureCodec::decode_file(const std::string& path) {
  engine::PictureResult r;
  try {
    std::vector<uint8_t> bytes;
    if (!read_picture_file(path, limits_.max_file_bytes, bytes, r.error, r.fault)) return r;
    return decode(bytes, std::filesystem::path(path).stem().string());
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so this handler must come first, or a failed
    // allocation for the file's bytes would be reported as unreadable.
    r.error = picture::kOutOfMemory;
    r.fault = engine::PictureFault::too_large;
  } catch (const std::exception& e) {
    r.error = std::string("unreadable file (") + e.what() + ")";
    r.fault = engine::PictureFault::unreadable;
  }
  return r;
}

}  // namespace platform
