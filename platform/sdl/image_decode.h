#pragma once
// PNG and JPEG pictures to engine textures (RGBA8, top row first), and PNG writing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace platform {

// Largest accepted picture side, in pixels.
inline constexpr int kMaxPictureSide = 4096;

struct DecodeResult {
  std::shared_ptr<engine::Texture> texture;  // set on success
  std::string error;                         // why not, otherwise empty
};

// Decodes PNG or JPEG bytes into a texture called `name`. Anything else, a damaged picture or
// one larger than kMaxPictureSide on a side (checked from the header first) fails with a reason.
DecodeResult decode_image(std::span<const uint8_t> bytes, const std::string& name);
// Reads and decodes a picture file; the texture is named after the file name without extension.
DecodeResult decode_image_file(const std::string& path);

// Writes RGBA8 pixels (top row first) as a PNG file. False, with a reason, when it can't.
bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
               std::string& error);

}  // namespace platform
