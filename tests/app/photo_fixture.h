#pragma once
// Pictures for the tests that drop them: photo-like ones (soft colour fields with grain, far more
// colours than the palette has) and pixel art (a few flat colours), written as PNG files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture/picture_codec.h"

namespace apptest {

// A w x h picture with soft colour fields and grain, the same in every run.
inline std::vector<uint8_t> photo_pixels(int w, int h) {
  std::vector<uint8_t> rgba;
  uint32_t seed = 99;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      int grain = int(seed >> 28) - 8;
      rgba.push_back(uint8_t(std::clamp(40 + x * 200 / w + grain, 0, 255)));
      rgba.push_back(uint8_t(std::clamp(60 + y * 180 / h + grain, 0, 255)));
      rgba.push_back(uint8_t(std::clamp(int(128 + 100 * std::sin(x * 0.05 + y * 0.03)) + grain, 0, 255)));
      rgba.push_back(255);
    }
  return rgba;
}

// A w x h picture of `n` flat colours in bands, as pixel art is drawn.
inline std::vector<uint8_t> pixel_art_pixels(int w, int h, int n) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int k = (x * n / w + y) % n;
      for (int c : {30 + k * 200 / n, 220 - k * 150 / n, (k * 97) % 256, 255}) rgba.push_back(uint8_t(c));
    }
  return rgba;
}

// Writes a photo_pixels() picture as a PNG file; false with the reason when it can't.
inline bool write_photo(const std::filesystem::path& path, int w, int h, std::string& error) {
  return platform::write_png(path.string(), w, h, photo_pixels(w, h), error);
}

}  // namespace apptest
