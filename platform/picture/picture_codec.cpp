#include "platform/picture/picture_codec.h"

#include <filesystem>
#include <new>

#include "platform/picture/picture_formats.h"

namespace platform {

PictureCodec::PictureCodec(PictureLimits limits) : limits_(with_defaults(limits)) {}

engine::PictureResult PictureCodec::decode(std::span<const uint8_t> bytes, const std::string& name) {
  engine::PictureResult r;
  PictureHeader header;
  if (!check_picture(bytes, limits_, header, r.error)) return r;
  try {
    picture::Decoded d;
    if (header.format == PictureFormat::png) picture::decode_png(bytes, limits_.max_side, d);
    else picture::decode_jpeg(bytes, limits_.max_side, d);
    if (!d.error.empty()) {
      r.error = d.error;
      return r;
    }
    r.texture = std::make_shared<engine::Texture>(name, d.width, d.height, std::move(d.rgba));
  } catch (const std::bad_alloc&) {
    r.error = "out of memory";
  }
  return r;
}

engine::PictureResult PictureCodec::decode_file(const std::string& path) {
  engine::PictureResult r;
  try {
    std::vector<uint8_t> bytes;
    if (!read_picture_file(path, limits_.max_file_bytes, bytes, r.error)) return r;
    return decode(bytes, std::filesystem::path(path).stem().string());
  } catch (const std::bad_alloc&) {
    r.error = "out of memory";
  } catch (const std::exception& e) {
    r.error = std::string("unreadable file (") + e.what() + ")";
  }
  return r;
}

}  // namespace platform
