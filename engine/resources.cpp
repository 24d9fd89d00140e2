/*
 * Holds pictures as RGBA bytes and supplies the fallback answers of a resource service with no
 * reader or writer of its own. Bytes run from the top row down while callers count y from the
 * bottom, so pixel reads and writes both flip the row and convert between float and byte there. An
 * accepted write also raises the version.
 */
#include "engine/resources.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::atomic<uint64_t> next_texture_id{1};

// Rounds to the nearest step: 0.5 becomes 127.5, stored as 128, so a colour read back can differ
// slightly from the one written.
uint8_t to_byte(float v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 1) return 255;
  return uint8_t(std::lround(v * 255.0f));
}
}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba_top_down)
    : name_(std::move(name)), width_(std::max(width, 0)), height_(std::max(height, 0)),
      rgba_(std::move(rgba_top_down)), id_(next_texture_id++) {
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  // Short or long data is cut or padded with transparent black rather than read out of bounds.
  rgba_.resize(size_t(width_) * size_t(height_) * 4, 0);
}

std::shared_ptr<Texture> Texture::solid(std::string name, int width, int height, Color c) {
  // Clamped before the buffer is sized, since a negative side cast to size_t would be enormous.
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = to_byte(c.r);
    px[i + 1] = to_byte(c.g);
    px[i + 2] = to_byte(c.b);
    px[i + 3] = to_byte(c.a);
  }
  return std::make_shared<Texture>(std::move(name), width, height, std::move(px));
}

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // In a 4 x 3 texture, pixel (1, 0) lies in the last stored row: (2 * 4 + 1) * 4 = byte 36.
  size_t i = (size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4;
  return {rgba_[i] / 255.0f, rgba_[i + 1] / 255.0f, rgba_[i + 2] / 255.0f, rgba_[i + 3] / 255.0f};
}

void Texture::set_pixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  size_t i = (size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4;
  rgba_[i] = to_byte(c.r);
  rgba_[i + 1] = to_byte(c.g);
  rgba_[i + 2] = to_byte(c.b);
  rgba_[i + 3] = to_byte(c.a);
  ++version_;
}

PictureResult Resources::read_picture(const std::string& path) {
  auto texture = load_texture(path);
  if (texture) return {texture};
  return {nullptr, "unreadable file", PictureFault::unreadable};
}

std::string Resources::write_picture(const std::string&, const Texture&) { return "this platform writes no pictures"; }

}  // namespace engine
