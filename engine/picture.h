#pragma once
// Picture files (PNG, JPEG) to textures, behind an interface: the backends that fetch pictures
// (downloads, resources) are handed a decoder and need not know which library decodes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/resources.h"

namespace engine {

// Decodes in bounded time and memory and never throws: every failure is a result with a reason.
// Safe to call from any thread.
class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // PNG or JPEG bytes as a texture called `name`.
  virtual PictureResult decode(std::span<const uint8_t> bytes, const std::string& name) = 0;
  // A picture file, its size checked before it is read; the texture is named after the file stem.
  virtual PictureResult decode_file(const std::string& path) = 0;
  // The most memory one decoded picture can take: the largest picture accepted, as RGBA8.
  virtual size_t max_decoded_bytes() const = 0;
};

}  // namespace engine
