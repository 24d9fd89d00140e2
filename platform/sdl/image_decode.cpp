/*
 * Turns PNG or JPEG bytes into an RGBA8 texture and writes RGBA8 pixels as PNG. Decoding goes from
 * cheap to costly: the leading bytes pick the format, the header gives the size, and just a
 * picture within kMaxPictureSide reaches SDL_image, so a tiny file that claims a huge size
 * allocates no pixels. Failures come back as a reason with no texture. The file variant reads the
 * bytes and hands them to the same path.
 */
#include "platform/sdl/image_decode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

enum class Format { unknown, png, jpeg };

// Goes by the leading bytes, so a wrong file extension does not matter.
Format sniff(std::span<const uint8_t> b) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return Format::png;
  if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) return Format::jpeg;
  return Format::unknown;
}

uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

// Picture size from the header, without decoding; false when the header can't be read.
bool header_size(std::span<const uint8_t> b, Format f, long& w, long& h) {
  if (f == Format::png) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
    // Where long has 32 bits, a width of 2^31 or more turns negative here; the caller's test for
    // hw <= 0 still rejects it.
    w = be32(b.data() + 16);
    h = be32(b.data() + 20);
    return true;
  }
  // JPEG: walk the markers up to a start-of-frame segment.
  size_t i = 2;
  // Each round moves i forward by at least one byte, so damaged data can't loop forever. The 4
  // bytes asked for are the marker and its length.
  while (i + 4 <= b.size()) {
    if (b[i] != 0xff) return false;
    uint8_t m = b[i + 1];
    // Extra 0xff bytes may pad the space before a marker; step over one at a time.
    if (m == 0xff) { ++i; continue; }
    // These markers stand alone with no length field, so reading one would misplace the walk.
    if (m == 0xd8 || m == 0x01 || (m >= 0xd0 && m <= 0xd7)) { i += 2; continue; }
    size_t len = be16(b.data() + i + 2);
    // c4, c8 and cc lie within the frame marker range but don't start a frame, so they hold no
    // picture size.
    bool sof = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
    if (sof) {
      if (i + 9 > b.size()) return false;
      h = be16(b.data() + i + 5);
      w = be16(b.data() + i + 7);
      return true;
    }
    // The length counts its own two bytes but not the marker's. A segment at 2 with length 16 puts
    // the next marker at 20.
    if (len < 2) return false;
    i += 2 + len;
  }
  return false;
}

std::string size_text(long w, long h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

DecodeResult decode_image(std::span<const uint8_t> bytes, const std::string& name) {
  DecodeResult r;
  if (bytes.empty()) {
    r.error = "empty file";
    return r;
  }
  Format f = sniff(bytes);
  if (f == Format::unknown) {
    r.error = "not a PNG or JPEG picture";
    return r;
  }
  long hw = 0, hh = 0;
  if (!header_size(bytes, f, hw, hh)) {
    r.error = "damaged picture header";
    return r;
  }
  if (hw <= 0 || hh <= 0 || hw > kMaxPictureSide || hh > kMaxPictureSide) {
    r.error = "picture is " + size_text(hw, hh) + ", larger than " +
              size_text(kMaxPictureSide, kMaxPictureSide) + " or empty";
    return r;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close rw, on failure too, so it must not be closed again here.
  SDL_Surface* decoded = rw ? IMG_LoadTyped_RW(rw, 1, f == Format::png ? "PNG" : "JPG") : nullptr;
  if (decoded == nullptr) {
    r.error = std::string("damaged picture (") + IMG_GetError() + ")";
    return r;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (rgba == nullptr) {
    r.error = std::string("can't convert the picture (") + SDL_GetError() + ")";
    return r;
  }
  const int w = rgba->w, h = rgba->h;
  // The decoder's size is what gets allocated and copied, so it is tested as well as the header's.
  if (w > kMaxPictureSide || h > kMaxPictureSide) {
    SDL_FreeSurface(rgba);
    r.error = "picture is " + size_text(w, h) + ", larger than " +
              size_text(kMaxPictureSide, kMaxPictureSide);
    return r;
  }
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may exceed w * 4, while the texture's pixels are
  // packed.
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels.data() + size_t(y) * w * 4, static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  r.texture = std::make_shared<engine::Texture>(name, w, h, std::move(pixels));
  return r;
}

DecodeResult decode_image_file(const std::string& path) {
  std::error_code ec;
  // With ec given, a failed lookup returns false and does not throw; a directory is turned away
  // too.
  if (!std::filesystem::is_regular_file(path, ec)) {
    return {nullptr, "no such file"};
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return {nullptr, "can't read the file"};
  return decode_image(bytes, std::filesystem::path(path).stem().string());
}

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
               std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
    error = "no picture to write";
    return false;
  }
  // The surface borrows the caller's pixels: freeing it leaves them alone, and saving just reads
  // them, which is why the const_cast is acceptable.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) {
    error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace platform
