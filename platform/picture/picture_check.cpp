/*
 * Loads a picture file into memory under a byte limit, and judges picture bytes by signature,
 * header size and, for PNG, chunk list, without decoding any pixels. Both checks set the fault to
 * the kind the next failures share, replace it where another kind applies, and set it to none just
 * before they return true. The limits given to check_picture must have been through with_defaults,
 * since a side of 0 would refuse every picture.
 */
#include "platform/picture/picture_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>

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

// Rounds down to whole MiB from 1 MiB up: 3,500,000 bytes reads as "3 MiB", while 1,000,000 keeps
// its exact count.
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

}  // namespace

bool read_picture_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& error,
                       engine::PictureFault& fault) {
  fault = engine::PictureFault::unreadable;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    error = "no such file";
    return false;
  }
  // Folders, pipes and devices stop here, before fopen, which could block on a pipe.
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
  // A full buffer doesn't prove that the end was reached, so reading goes on until a read falls
  // short. With a large limit, a 1000-byte file fills its 1000 bytes, the buffer grows to 65536,
  // the second read gets 0 and the loop ends.
  while (got == out.size() && !std::ferror(file.f) && !std::feof(file.f)) {
    if (out.size() >= limit) {
      // At the limit the buffer can't grow, so one more byte is asked for. EOF means that the file
      // fits exactly or that the read failed; the ferror test below tells which.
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

PictureLimits with_defaults(PictureLimits limits) {
  if (limits.max_side <= 0) limits.max_side = kMaxPictureSide;
  if (limits.max_file_bytes == 0) limits.max_file_bytes = size_t(64) * 1024 * 1024;
  return limits;
}

bool check_picture(std::span<const uint8_t> bytes, const PictureLimits& limits, PictureHeader& header,
                   std::string& error, engine::PictureFault& fault) {
  fault = engine::PictureFault::not_a_picture;
  if (bytes.empty()) {
    error = "empty file";
    return false;
  }
  Format f = sniff(bytes);
  if (f == Format::unknown) {
    error = "not a PNG or JPEG picture";
    return false;
  }
  fault = engine::PictureFault::damaged;
  long w = 0, h = 0;
  bool sized = f == Format::png ? picture::png_header_size(bytes, w, h, error)
                                : picture::jpeg_header_size(bytes, w, h, error);
  if (!sized) return false;
  const int side = limits.max_side;
  // Compared as long, so the casts to int at the end only see values from 1 to max_side.
  if (w <= 0 || h <= 0 || w > side || h > side) {
    error = "picture is " + size_text(w, h) + ", larger than " + size_text(side, side) + " or empty";
    // With a side of 4096, 5000 x 10 is too_large, while 0 x 10 keeps the damaged kind set above.
    if (w > side || h > side) fault = engine::PictureFault::too_large;
    return false;
  }
  if (f == Format::png) {
    if (std::string why = picture::png_structure_problem(bytes); !why.empty()) {
      error = "damaged picture (" + why + ")";
      return false;
    }
  }
  fault = engine::PictureFault::none;
  // Written only on success; after a failure the caller's header is as it was.
  header = {f == Format::png ? PictureFormat::png : PictureFormat::jpeg, int(w), int(h)};
  return true;
}

}  // namespace platform
