#pragma once
// What every picture passes before a decoder sees a byte, whichever decodes it (libpng and
// libjpeg on the desktop, the browser on the web), so a bad file is refused for the same reason
// everywhere: a PNG or JPEG, its size read from its header within the limits, a PNG's chunk list
// inside the data. Files are read within a size limit, checked before reading.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace platform {

// Largest accepted picture side by default, in pixels.
inline constexpr int kMaxPictureSide = 4096;

struct PictureLimits {
  int max_side = 0;           // 0: kMaxPictureSide
  size_t max_file_bytes = 0;  // 0: 64 MiB; larger files are refused before they are read
};

// `limits` with every 0 replaced by its default.
PictureLimits with_defaults(PictureLimits limits);

enum class PictureFormat { png, jpeg };

struct PictureHeader {
  PictureFormat format = PictureFormat::png;
  int width = 0, height = 0;
};

// The header of `bytes` when a decoder may be handed them; false, the reason and its kind
// otherwise ("empty file", "not a PNG or JPEG picture", "damaged picture header", "picture is
// W x H, larger than ...", "damaged picture (...)"). `limits` as with_defaults gives them.
bool check_picture(std::span<const uint8_t> bytes, const PictureLimits& limits, PictureHeader& header,
                   std::string& error, engine::PictureFault& fault);

// The whole file at `path`, at most `limit` bytes; false with a reason ("no such file", "file is
// N MiB, larger than ...", "unreadable file (...)") and its kind when it can't be read.
bool read_picture_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& error,
                       engine::PictureFault& fault);

}  // namespace platform
