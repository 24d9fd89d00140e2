#pragma once
// The label images the grid shader samples: one layer of a mipmapped texture array per distinct
// (text, size), rendered once from the glyph atlas, so a cube's label costs the grid a texture
// read instead of a blended quad per glyph.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/gl_functions.h"
#include "platform/sdl/glyph_atlas.h"
#include "platform/sdl/grid_cells.h"

namespace platform {

class LabelSheet : public LabelSlots {
 public:
  static constexpr int kWidth = 256, kHeight = 128;  // pixels of a layer
  static constexpr int kMaxLayers = 256;
  static constexpr int kLabelPixels = 64;  // the font size labels are rendered at

  LabelSheet(const GlFunctions& gl, GlyphAtlas& atlas);
  ~LabelSheet() override;
  LabelSheet(const LabelSheet&) = delete;
  LabelSheet& operator=(const LabelSheet&) = delete;

  // The font labels are drawn in; another font empties the sheet.
  void set_font(const std::string& path);
  int layer_of(const std::string& text, float size) override;
  bool shows(int layer, const std::string& text, float size) const override;
  engine::Rect ink(int layer) const override;
  // The box of `layer` the grid shader samples, label units: its ink a pixel wider each way (width
  // <= 0 when nothing is inked).
  engine::Rect sampled(int layer) const;

  // Uploads the layers made since the last call. Texture array (r: coverage) and what the
  // shader needs of each layer (rgba32f, a column a layer: row 0 log2 of the label units per
  // pixel and their inverse, row 1 the inked box in texture coordinates); 0 when there is no
  // layer yet.
  GLuint sync();
  // Makes the (empty) textures if there are none yet and their mipmaps, so that what the driver
  // builds on first use (the mipmaps are drawn by a shader of its own: a tenth of a second on
  // software GL) is built before the first label, and the grid's shaders can be readied against
  // them.
  void warm();
  GLuint texture() const { return texture_; }
  GLuint info() const { return info_; }
  int layers() const { return int(layers_.size()); }
  // Changes whenever a layer is made or the sheet is emptied.
  uint64_t version() const { return version_; }

 private:
  struct Layer {
    std::string text;
    float size = 0;
    float units_per_pixel = 0;
    engine::Rect ink;
  };
  void clear();
  void make_textures();
  // (Re)makes the texture array for capacity_ layers, none of them uploaded.
  void allocate_layers();

  const GlFunctions& gl_;
  GlyphAtlas& atlas_;
  std::string font_;
  std::vector<Layer> layers_;
  std::unordered_map<std::string, std::vector<int>> by_text_;
  std::vector<uint8_t> pixels_;  // every layer, kWidth x kHeight bytes each, bottom row first
  GLuint texture_ = 0, info_ = 0;
  int capacity_ = 0;  // layers the texture holds
  int uploaded_ = 0;  // layers on the GPU
  uint64_t version_ = 0;
};

}  // namespace platform
