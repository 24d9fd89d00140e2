#pragma once
// engine::PictureDecoder over libpng and libjpeg, and PNG writing. Pictures pass check_picture
// first (a PNG's chunk list is walked before libpng sees it, the size is checked from the header
// before any pixel memory is taken); libpng and libjpeg report through our handlers (nothing is
// printed).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/picture.h"
#include "platform/picture/picture_check.h"

namespace platform {

class PictureCodec : public engine::PictureDecoder {
 public:
  explicit PictureCodec(PictureLimits limits = {});
  // PNG or JPEG bytes; anything else, a damaged picture or one larger than the limits fails.
  engine::PictureResult decode(std::span<const uint8_t> bytes, const std::string& name) override;
  // A picture file: size checked first, then read and decoded; read errors are results too.
  engine::PictureResult decode_file(const std::string& path) override;
  size_t max_decoded_bytes() const override { return size_t(limits_.max_side) * size_t(limits_.max_side) * 4; }

  const PictureLimits& limits() const { return limits_; }

 private:
  PictureLimits limits_;
};

// Writes RGBA8 pixels (top row first) as a PNG file. False, with a reason, when it can't.
bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
               std::string& error);

}  // namespace platform
