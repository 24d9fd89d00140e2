// The JPEG marker walk that finds a picture's size before any decoder reads it.
#include "platform/picture/picture_formats.h"

namespace platform::picture {

namespace {

uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

}  // namespace

bool jpeg_header_size(std::span<const uint8_t> b, long& width, long& height, std::string& error) {
  // Walk the markers up to a start-of-frame segment.
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xff) break;
    uint8_t m = b[i + 1];
    if (m == 0xff) {
      ++i;
      continue;
    }
    if (m == 0xd8 || m == 0x01 || (m >= 0xd0 && m <= 0xd7)) {
      i += 2;
      continue;
    }
    size_t len = be16(b.data() + i + 2);
    bool sof = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
    if (sof) {
      if (i + 9 > b.size()) break;
      height = be16(b.data() + i + 5);
      width = be16(b.data() + i + 7);
      return true;
    }
    if (len < 2) break;
    i += 2 + len;
  }
  error = "damaged picture header";
  return false;
}

}  // namespace platform::picture
