/*
 * Draws label texts on the CPU into fixed-size coverage images and mirrors them into GL textures
 * for a shader to sample. layer_of copies a text's glyphs out of the atlas and appends a record
 * and an image together, so one index names the same label in layers_, pixels_, the texture array
 * and the info texture's columns. sync later uploads what lies past uploaded_. A font must be set
 * before layer_of can make a layer, and changing it voids earlier indices.
 */
#include "platform/sdl/label_sheet.h"

#include <algorithm>
#include <cmath>

namespace platform {

LabelSheet::LabelSheet(const GlFunctions& gl, GlyphAtlas& atlas) : gl_(gl), atlas_(atlas) {}

LabelSheet::~LabelSheet() {
  if (texture_) gl_.DeleteTextures(1, &texture_);
  if (info_) gl_.DeleteTextures(1, &info_);
}

void LabelSheet::clear() {
  layers_.clear();
  by_text_.clear();
  pixels_.clear();
  uploaded_ = 0;
  ++version_;
}

void LabelSheet::set_font(const std::string& path) {
  if (path == font_) return;
  font_ = path;
  clear();
}

// An index kept from before clear may since have gone to another label, so a range check alone is
// not enough: text and size must match too, the size exactly.
bool LabelSheet::shows(int layer, const std::string& text, float size) const {
  return layer >= 0 && layer < int(layers_.size()) && layers_[size_t(layer)].size == size &&
         layers_[size_t(layer)].text == text;
}

engine::Rect LabelSheet::ink(int layer) const {
  return layer >= 0 && layer < int(layers_.size()) ? layers_[size_t(layer)].ink : engine::Rect{};
}

engine::Rect LabelSheet::sampled(int layer) const {
  if (layer < 0 || layer >= int(layers_.size()) || layers_[size_t(layer)].ink.width <= 0) return {};
  const Layer& l = layers_[size_t(layer)];
  const float s = l.units_per_pixel;
  return {l.ink.x - s, l.ink.y - s, l.ink.width + 2 * s, l.ink.height + 2 * s};
}

// Returns the existing layer or makes one. On -1 nothing is stored, so the same label can be asked
// for again later. Known labels are found before the limit is checked, so a full sheet still
// serves them.
int LabelSheet::layer_of(const std::string& text, float size) {
  if (auto it = by_text_.find(text); it != by_text_.end())
    for (int layer : it->second)
      if (layers_[size_t(layer)].size == size) return layer;
  if (layers_.size() >= size_t(kMaxLayers) || font_.empty() || !(size > 0) || !std::isfinite(size)) return -1;
  const FontMetrics* f = atlas_.font(font_, kLabelPixels);
  if (f == nullptr) return -1;
  TextLayout layout = atlas_.layout(font_, kLabelPixels, text, 0, engine::TextAlign::center);
  // A layout made while the atlas overflowed may lack glyphs; the atlas is cleared next frame.
  if (atlas_.full()) return -1;

  const float cell_h = float(f->height);
  // Moves the layout's centre to the middle of the image: for a layout 100 wide and 80 high, dx =
  // -50 + 128 = 78 and dy = 40 + 64 = 104.
  const float dx = -layout.width * 0.5f + kWidth * 0.5f, dy = layout.height * 0.5f + kHeight * 0.5f;
  std::vector<uint8_t> image(size_t(kWidth) * kHeight, 0);
  int x_lo = kWidth, x_hi = -1, y_lo = kHeight, y_hi = -1;
  const auto& atlas = atlas_.pixels();
  const int atlas_size = atlas_.size();
  for (const PlacedGlyph& g : layout.glyphs) {
    const Glyph& glyph = *g.glyph;
    const int ax = int(std::lround(glyph.u0 * float(atlas_size))), ay = int(std::lround(glyph.v0 * float(atlas_size)));
    // g.y1 is the glyph's upper edge, so its top row is one below: an edge at 104 fills row 103,
    // and atlas row r goes to row 103 - r.
    const int left = int(std::lround(g.x0 + dx)), top = int(std::lround(g.y1 + dy)) - 1;  // rows go up
    for (int r = 0; r < glyph.height; ++r)
      for (int i = 0; i < glyph.width; ++i) {
        uint8_t a = atlas[(size_t(ay + r) * size_t(atlas_size) + size_t(ax + i)) * 4 + 3];
        if (a == 0) continue;
        int x = left + i, y = top - r;
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return -1;  // too big for a layer
        uint8_t& p = image[size_t(y) * kWidth + size_t(x)];
        p = std::max(p, a);
        x_lo = std::min(x_lo, x), x_hi = std::max(x_hi, x);
        y_lo = std::min(y_lo, y), y_hi = std::max(y_hi, y);
      }
  }
  Layer layer;
  layer.text = text;
  layer.size = size;
  layer.units_per_pixel = size / cell_h;
  if (x_hi >= x_lo) {
    const float s = layer.units_per_pixel;
    // The hi bounds are inclusive, hence the + 1: columns 78 to 177 at 0.01 units per pixel give x
    // = (78 - 128) * 0.01 = -0.5 and width 1.0.
    layer.ink = {(float(x_lo) - kWidth * 0.5f) * s, (float(y_lo) - kHeight * 0.5f) * s, float(x_hi + 1 - x_lo) * s,
                 float(y_hi + 1 - y_lo) * s};
  }
  int index = int(layers_.size());
  layers_.push_back(std::move(layer));
  by_text_[text].push_back(index);
  ++version_;
  pixels_.insert(pixels_.end(), image.begin(), image.end());
  return index;
}

void LabelSheet::make_textures() {
  if (texture_) return;
  gl_.GenTextures(1, &texture_);
  gl_.GenTextures(1, &info_);
  gl_.BindTexture(GL_TEXTURE_2D, info_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kMaxLayers, 2, 0, GL_RGBA, GL_FLOAT, nullptr);
  // The default min filter needs mipmaps, which this texture lacks, and linear filtering would mix
  // the values of neighbouring layers.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  capacity_ = 16;
  allocate_layers();
}

// TexImage3D replaces the storage and whatever it held, so uploaded_ returns to 0 and the layers
// must be sent again from pixels_.
void LabelSheet::allocate_layers() {
  gl_.BindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  gl_.TexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R8, kWidth, kHeight, capacity_, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  uploaded_ = 0;
}

void LabelSheet::warm() {
  make_textures();
  gl_.BindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  gl_.GenerateMipmap(GL_TEXTURE_2D_ARRAY);
}

GLuint LabelSheet::sync() {
  const int count = int(layers_.size());
  if (count == 0) return 0;
  if (uploaded_ == count) return texture_;
  make_textures();
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.BindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  // A 17th layer at capacity 16 gives max(16, 17, 32) = 32; allocate_layers resets uploaded_, so
  // the upload below then sends all 17. layer_of stops at kMaxLayers, so the cap cannot fall below
  // count.
  if (count > capacity_) {
    // Room for twice as many: a level's labels arrive in one frame, a few more later.
    capacity_ = std::min(kMaxLayers, std::max({16, count, capacity_ * 2}));
    allocate_layers();
  }
  gl_.TexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, uploaded_, kWidth, kHeight, count - uploaded_, GL_RED,
                    GL_UNSIGNED_BYTE, pixels_.data() + size_t(uploaded_) * kWidth * kHeight);
  gl_.GenerateMipmap(GL_TEXTURE_2D_ARRAY);
  // Row 0: log2 of the label units per pixel, and their inverse; row 1: the inked box in texture
  // coordinates, a pixel wider each way for the filter, so the shader samples only where there is
  // ink.
  std::vector<float> info(size_t(kMaxLayers) * 8, 0.0f);
  for (int i = 0; i < count; ++i) {
    const Layer& l = layers_[size_t(i)];
    float* scale = &info[size_t(i) * 4];
    float* box = &info[(size_t(kMaxLayers) + size_t(i)) * 4];
    scale[0] = std::log2(l.units_per_pixel);
    scale[1] = 1 / l.units_per_pixel;
    if (l.ink.width > 0) {
      // Undoes the scaling of ink: x was (x_lo - 128) * units, so x * per_u + 0.5 is x_lo / 256;
      // for x_lo = 78 the box starts at 77 / 256.
      const float per_u = 1 / (l.units_per_pixel * kWidth), per_v = 1 / (l.units_per_pixel * kHeight);
      box[0] = l.ink.x * per_u + 0.5f - 1.0f / kWidth;
      box[1] = l.ink.y * per_v + 0.5f - 1.0f / kHeight;
      box[2] = (l.ink.x + l.ink.width) * per_u + 0.5f + 1.0f / kWidth;
      box[3] = (l.ink.y + l.ink.height) * per_v + 0.5f + 1.0f / kHeight;
    } else {
      box[0] = box[1] = 1, box[2] = box[3] = 0;  // nothing to sample
    }
  }
  gl_.BindTexture(GL_TEXTURE_2D, info_);
  gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kMaxLayers, 2, GL_RGBA, GL_FLOAT, info.data());
  uploaded_ = count;
  return texture_;
}

}  // namespace platform
