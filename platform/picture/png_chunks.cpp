// The PNG chunk walk done before libpng reads a byte: a chunk whose length runs past the end
// of the data is refused here, so libpng never reads beyond what there is.
#include <cstring>

#include "platform/picture/picture_formats.h"

namespace platform::picture {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool is_letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string chunk_name(const uint8_t* type) {
  bool letters = is_letter(type[0]) && is_letter(type[1]) && is_letter(type[2]) && is_letter(type[3]);
  return letters ? "'" + std::string(reinterpret_cast<const char*>(type), 4) + "'" : "with a damaged type";
}

bool depth_fits(uint8_t colour, uint8_t depth) {
  switch (colour) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

// Why the 13 data bytes of IHDR are not a header libpng can decode, or empty.
std::string ihdr_problem(const uint8_t* d) {
  uint32_t w = be32(d), h = be32(d + 4);
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return "IHDR gives an impossible size";
  if (!depth_fits(d[9], d[8])) return "IHDR gives an impossible colour type and bit depth";
  if (d[10] != 0 || d[11] != 0 || d[12] > 1) return "IHDR gives an unknown compression, filter or interlace method";
  return {};
}

}  // namespace

bool png_header_size(std::span<const uint8_t> b, long& width, long& height, std::string& error) {
  // Signature, then IHDR: length 13, "IHDR", width, height.
  if (b.size() < 33 || std::memcmp(b.data() + 8, "\0\0\0\x0dIHDR", 8) != 0) {
    error = "damaged picture header";
    return false;
  }
  width = long(be32(b.data() + 16));
  height = long(be32(b.data() + 20));
  return true;
}

std::string png_structure_problem(std::span<const uint8_t> b) {
  if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return "no PNG signature";
  bool seen_data = false;
  size_t pos = 8;
  for (size_t index = 0;; ++index) {
    const std::string at = " at byte " + std::to_string(pos);
    if (pos == b.size()) return "the file is cut short: no end chunk (IEND)";
    if (b.size() - pos < 12) return "the file ends inside the chunk" + at;
    const uint32_t length = be32(b.data() + pos);
    const uint8_t* type = b.data() + pos + 4;
    if (length > 0x7fffffffu) return "chunk " + chunk_name(type) + at + " claims " + std::to_string(length) + " bytes";
    if (length > b.size() - pos - 12)
      return "chunk " + chunk_name(type) + at + " runs past the end of the file (" + std::to_string(length) +
             " bytes claimed, " + std::to_string(b.size() - pos - 12) + " there)";
    if (chunk_name(type)[0] != '\'') return "chunk" + at + " has a damaged type";
    const bool ihdr = std::memcmp(type, "IHDR", 4) == 0;
    if (index == 0) {
      if (!ihdr || length != 13) return "the first chunk is not a header (IHDR)";
      if (std::string why = ihdr_problem(type + 4); !why.empty()) return why;
    } else if (ihdr) {
      return "a second header chunk" + at;
    }
    if (std::memcmp(type, "IDAT", 4) == 0) seen_data = true;
    if (std::memcmp(type, "IEND", 4) == 0) {
      // What follows the end chunk is never read.
      return seen_data ? std::string() : "no picture data (IDAT) before the end chunk";
    }
    pos += 12 + size_t(length);
  }
}

}  // namespace platform::picture
