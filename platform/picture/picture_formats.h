#pragma once
// The format readers behind PictureCodec and check_picture, one per format; internal to platform/picture.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::picture {

// The error of a decode that ran out of memory (a picture too large for this machine).
inline constexpr const char* kOutOfMemory = "out of memory";

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  std::string error;          // set on failure
};

// Size from the header, without decoding; false (and `error`) when the header is damaged.
bool png_header_size(std::span<const uint8_t> bytes, long& width, long& height, std::string& error);
bool jpeg_header_size(std::span<const uint8_t> bytes, long& width, long& height, std::string& error);

// Why the chunk list of a PNG (signature included) can't be handed to libpng, or empty when
// every chunk lies inside the data, IHDR comes first and is well formed, and IDAT and IEND are there.
std::string png_structure_problem(std::span<const uint8_t> bytes);

// Full decodes into RGBA8; the bytes passed check_picture (picture_check.h). Never throw.
void decode_png(std::span<const uint8_t> bytes, int max_side, Decoded& out);
void decode_jpeg(std::span<const uint8_t> bytes, int max_side, Decoded& out);

}  // namespace platform::picture
