#include "platform/picture/picture_codec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <new>

#include "platform/picture/picture_formats.h"

namespace platform {

namespace {

enum class Format { unknown, png, jpeg };

Format sniff(std::span<const uint8_t> b) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return Format::png;
  if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) return Format::jpeg;
  return Format::unknown;
}

std::string size_text(long w, long h) { return std::to_string(w) + " x " + std::to_string(h); }

std::string bytes_text(uintmax_t n) {
  if (n < 1024 * 1024) return std::to_string(n) + " bytes";
  return std::to_string(n / (1024 * 1024)) + " MiB";
}

struct FileCloser {
  std::FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

// The whole file, at most `limit` bytes; false with `error` (and `fault`) when it can't be read.
bool read_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& error,
               engine::PictureFault& fault) {
  fault = engine::PictureFault::unreadable;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    error = "no such file";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = "not a regular file";
    return false;
  }
  uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    error = "unreadable file (" + ec.message() + ")";
    return false;
  }
  if (size > limit) {
    error = "file is " + bytes_text(size) + ", larger than " + bytes_text(limit);
    fault = engine::PictureFault::too_large;
    return false;
  }
  FileCloser file{std::fopen(path.c_str(), "rb")};
  if (!file.f) {
    error = std::string("unreadable file (") + std::strerror(errno) + ")";
    return false;
  }
  // Read to the end, not to the size seen above: a file may grow, or report no size (/proc).
  out.resize(size_t(size));
  size_t got = std::fread(out.data(), 1, out.size(), file.f);
  while (got == out.size() && !std::ferror(file.f) && !std::feof(file.f)) {
    if (out.size() >= limit) {
      if (std::fgetc(file.f) == EOF) break;
      error = "file is larger than " + bytes_text(limit);
      fault = engine::PictureFault::too_large;
      return false;
    }
    out.resize(std::min(limit, std::max<size_t>(out.size() * 2, 64 * 1024)));
    got += std::fread(out.data() + got, 1, out.size() - got, file.f);
  }
  if (std::ferror(file.f)) {
    error = std::string("unreadable file (") + std::strerror(errno) + ")";
    return false;
  }
  out.resize(got);
  fault = engine::PictureFault::none;
  return true;
}

}  // namespace

PictureCodec::PictureCodec(PictureLimits limits) : limits_(limits) {
  if (limits_.max_side <= 0) limits_.max_side = kMaxPictureSide;
  if (limits_.max_file_bytes == 0) limits_.max_file_bytes = size_t(64) * 1024 * 1024;
}

engine::PictureResult PictureCodec::decode(std::span<const uint8_t> bytes, const std::string& name) {
  using engine::PictureFault;
  engine::PictureResult r;
  if (bytes.empty()) {
    r.error = "empty file";
    r.fault = PictureFault::not_a_picture;
    return r;
  }
  Format f = sniff(bytes);
  if (f == Format::unknown) {
    r.error = "not a PNG or JPEG picture";
    r.fault = PictureFault::not_a_picture;
    return r;
  }
  long w = 0, h = 0;
  bool sized = f == Format::png ? picture::png_header_size(bytes, w, h, r.error)
                                : picture::jpeg_header_size(bytes, w, h, r.error);
  if (!sized) {
    r.fault = PictureFault::damaged;
    return r;
  }
  const int side = limits_.max_side;
  if (w <= 0 || h <= 0 || w > side || h > side) {
    r.error = "picture is " + size_text(w, h) + ", larger than " + size_text(side, side) + " or empty";
    r.fault = w > side || h > side ? PictureFault::too_large : PictureFault::damaged;
    return r;
  }
  try {
    picture::Decoded d;
    if (f == Format::png) picture::decode_png(bytes, side, d);
    else picture::decode_jpeg(bytes, side, d);
    if (!d.error.empty()) {
      r.error = d.error;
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
    if (!read_file(path, limits_.max_file_bytes, bytes, r.error, r.fault)) return r;
    return decode(bytes, std::filesystem::path(path).stem().string());
  } catch (const std::bad_alloc&) {
    r.error = picture::kOutOfMemory;
    r.fault = engine::PictureFault::too_large;
  } catch (const std::exception& e) {
    r.error = std::string("unreadable file (") + e.what() + ")";
    r.fault = engine::PictureFault::unreadable;
  }
  return r;
}

}  // namespace platform
