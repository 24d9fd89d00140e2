#pragma once
// Engine resources: pictures, sprites, fonts, audio clips, and the service that loads them.
// Decoding lives behind engine::PictureDecoder (platform/picture); tests build resources in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class Texture;

// What kind of failure a picture that could not be had met, for callers that tell a player.
enum class PictureFault { none, unreadable, not_a_picture, damaged, too_large };

// A decoded picture, or why there is none.
struct PictureResult {
  std::shared_ptr<Texture> texture{};  // set on success
  std::string error{};                 // why not, otherwise empty
  PictureFault fault = PictureFault::none;  // the kind of `error`
  bool ok() const { return texture != nullptr; }
};

// RGBA8 pixels, top row first (as decoded from a file).
class Texture {
 public:
  Texture(std::string name, int width, int height, std::vector<uint8_t> rgba_top_down);
  // A width x height picture filled with one colour.
  static std::shared_ptr<Texture> solid(std::string name, int width, int height, Color c);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Pixel at column x from the left and row y counted upward from the bottom; components 0..1.
  Color pixel(int x, int y) const;
  void set_pixel(int x, int y, Color c);  // same coordinates; bumps version()
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  uint64_t id() const { return id_; }            // unique per texture, for GPU caches
  uint64_t version() const { return version_; }  // changes when pixels change

 private:
  std::string name_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgba_;
  uint64_t id_;
  uint64_t version_ = 1;
};

struct Sprite {
  std::string name{};
  std::shared_ptr<Texture> texture{};
  Rect rect{};  // in texture pixels, origin bottom-left; whole texture when width is 0
};

// A font by file path; the text backend opens it at the sizes it needs.
struct Font {
  std::string name{};
  std::string path{};
};

// Sound data; `data` belongs to the audio backend that loaded it.
struct AudioClip {
  std::string name{};
  float length = 0;  // seconds
  std::shared_ptr<void> data{};
};

// Loads resources from the game's asset folders. Failures are logged by the implementation
// with the path and reason, and return null / empty.
class Resources {
 public:
  virtual ~Resources() = default;
  // A picture file (PNG, JPEG) as a texture; path relative to the assets folder or absolute.
  virtual std::shared_ptr<Texture> load_texture(const std::string& path) = 0;
  // The same picture, or the reason it can't be used, logging nothing (for callers that report
  // each file themselves). By default load_texture(), with "unreadable file" as the reason.
  virtual PictureResult read_picture(const std::string& path);
  // Writes `picture` as a PNG file at `path` (absolute): empty when it was written, otherwise
  // why not. By default there is no writer ("this platform writes no pictures").
  virtual std::string write_picture(const std::string& path, const Texture& picture);
  // Every picture in the resource folder (assets/resources/<folder>) as a sprite named after its
  // file name without extension, in name order.
  virtual std::vector<std::shared_ptr<Sprite>> load_all_sprites(const std::string& folder) = 0;
  // Root of the files read by path at run time (assets/streaming).
  virtual std::string streaming_assets_path() const = 0;
  // The default UI font (covers Chinese), or null when none was found.
  virtual std::shared_ptr<Font> default_font() = 0;
};

}  // namespace engine
