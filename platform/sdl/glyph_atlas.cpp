/*
 * Packs glyph coverage into a square atlas shelf by shelf and lays text out as quads that point
 * into it. layout breaks the text into lines, asking glyph for each code point; glyph returns the
 * cached cell or renders one, copies it in and widens the dirty rows that take_dirty hands over.
 * Once a glyph doesn't fit, new ones are refused until begin_frame clears the atlas.
 */
#include "platform/sdl/glyph_atlas.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace platform {

GlyphAtlas::GlyphAtlas(engine::Log& log, std::shared_ptr<GlyphSource> source, int size)
    : log_(log), size_(size), pixels_(size_t(size) * size * 4, 0), source_(std::move(source)) {
  // Colour is white even where alpha is 0, so linear filtering at a glyph's edge never blends in
  // black. Later writes touch alpha only and rely on this.
  for (size_t i = 0; i < pixels_.size(); i += 4) pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
  fill_white_block();
  if (!source_) log_.write("text off: no glyph source", engine::Severity::warning);
  dirty_first_ = 0;
  dirty_last_ = size_;
}

void GlyphAtlas::begin_frame() {
  if (!overflowed_) return;
  if (!overflow_logged_) {
    log_.write("glyph atlas full: cleared and refilled (a very large variety of text on screen)");
    overflow_logged_ = true;
  }
  // This destroys the Glyph objects that earlier layouts point to; the generation_ step below is
  // how their holders can tell.
  glyphs_.clear();
  for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 0;
  fill_white_block();
  shelf_x_ = 1;
  shelf_y_ = kFirstShelf;
  shelf_h_ = 0;
  dirty_first_ = 0;
  dirty_last_ = size_;
  overflowed_ = false;
  ++generation_;
}

void GlyphAtlas::fill_white_block() {
  // white_u and white_v name the centre of texel (1, 1); the solid ring around it keeps a filtered
  // sample fully opaque.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) pixels_[(size_t(y) * size_ + x) * 4 + 3] = 255;
}

const FontMetrics* GlyphAtlas::font(const std::string& path, int px) {
  if (!source_ || path.empty()) return nullptr;
  return source_->font(path, px);
}

const Glyph* GlyphAtlas::glyph(const std::string& path, int px, char32_t cp) {
  Key key{path, px, cp};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  if (overflowed_) return nullptr;
  if (font(path, px) == nullptr) return nullptr;
  GlyphBitmap& bitmap = scratch_;
  if (!source_->render(path, px, cp, bitmap)) return nullptr;
  Glyph g;
  g.advance = bitmap.advance;
  // Only a cell reaching left of the pen is shifted: min_x -2 gives -2, min_x 3 gives 0.
  g.offset_x = std::min(0, bitmap.min_x);
  if (const int w = bitmap.width, h = bitmap.height; w > 0 && h > 0) {
    // One empty texel stays to the right of each cell, so filtering doesn't pick up its neighbour.
    // With size 2048, a cell 20 wide still fits at x 2027 (2027 + 20 + 1 = 2048); at 2028 it moves
    // to the next shelf.
    if (shelf_x_ + w + 1 > size_) {  // next shelf
      shelf_x_ = 1;
      shelf_y_ += shelf_h_ + 1;
      shelf_h_ = 0;
    }
    if (w + 2 > size_ || shelf_y_ + h + 1 > size_) {
      overflowed_ = true;
      return nullptr;
    }
    for (int y = 0; y < h; ++y) {
      uint8_t* dst = pixels_.data() + (size_t(shelf_y_ + y) * size_ + shelf_x_) * 4;
      const uint8_t* src = bitmap.alpha.data() + size_t(y) * size_t(w);
      for (int x = 0; x < w; ++x) dst[x * 4 + 3] = src[x];
    }
    g.width = w;
    g.height = h;
    g.u0 = float(shelf_x_) / float(size_);
    g.u1 = float(shelf_x_ + w) / float(size_);
    g.v0 = float(shelf_y_) / float(size_);
    g.v1 = float(shelf_y_ + h) / float(size_);
    if (dirty_first_ >= dirty_last_) {
      dirty_first_ = shelf_y_;
      dirty_last_ = shelf_y_ + h;
    } else {
      dirty_first_ = std::min(dirty_first_, shelf_y_);
      dirty_last_ = std::max(dirty_last_, shelf_y_ + h);
    }
    shelf_x_ += w + 1;
    shelf_h_ = std::max(shelf_h_, h);
  }
  // Glyphs without ink are cached too, for their advance. A std::map doesn't move its entries, so
  // the pointer survives later insertions and lasts until begin_frame clears the map.
  return &glyphs_.emplace(std::move(key), g).first->second;
}

std::pair<int, int> GlyphAtlas::take_dirty() {
  auto d = std::make_pair(dirty_first_, dirty_last_);
  dirty_first_ = dirty_last_ = 0;
  return d;
}

TextLayout GlyphAtlas::layout(const std::string& path, int px, std::string_view text, float wrap_width,
                              engine::TextAlign align) {
  TextLayout out;
  const FontMetrics* f = font(path, px);
  if (f == nullptr) return out;
  struct Item {
    char32_t cp;
    const Glyph* g;
    int advance;
  };
  auto lines = break_lines<Item>(text, wrap_width, [&](char32_t cp) -> std::optional<Item> {
    const Glyph* g = glyph(path, px, cp);
    if (g == nullptr) return std::nullopt;
    return Item{cp, g, g->advance};
  });
  std::vector<int> widths;
  for (const auto& line : lines) widths.push_back(line_width(line));
  const float line_h = float(f->line_skip);
  const float cell_h = float(f->height);
  float box = wrap_width;
  for (int w : widths) out.width = std::max(out.width, float(w));
  if (box <= 0) box = out.width;
  for (size_t l = 0; l < lines.size(); ++l) {
    float pen = 0;
    float w = float(widths[l]);
    if (align == engine::TextAlign::center) pen = (box - w) * 0.5f;
    if (align == engine::TextAlign::right) pen = box - w;
    float top = -float(l) * line_h;
    for (auto& it : lines[l]) {
      if (it.g->width > 0) {
        float x0 = pen + float(it.g->offset_x);
        out.glyphs.push_back({x0, top - cell_h, x0 + float(it.g->width), top, it.g});
      }
      pen += float(it.g->advance);
    }
  }
  // The last line counts its cell height, not its skip: two lines with skip 20 and height 18 give
  // 20 + 18 = 38.
  out.height = float(lines.size() - 1) * line_h + cell_h;
  return out;
}

}  // namespace platform
