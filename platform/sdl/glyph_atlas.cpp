#include "platform/sdl/glyph_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace platform {

GlyphAtlas::GlyphAtlas(engine::Log& log, int size)
    : log_(log), size_(size), pixels_(size_t(size) * size * 4, 0) {
  for (size_t i = 0; i < pixels_.size(); i += 4) pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
  fill_white_block();
  ttf_ = TTF_Init() == 0;
  if (!ttf_) log_.write(std::string("text off: SDL_ttf failed to start (") + TTF_GetError() + ")", engine::Severity::warning);
  dirty_first_ = 0;
  dirty_last_ = size_;
}

GlyphAtlas::~GlyphAtlas() {
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  if (ttf_) TTF_Quit();
}

void GlyphAtlas::begin_frame() {
  if (!overflowed_) return;
  if (!overflow_logged_) {
    log_.write("glyph atlas full: cleared and refilled (a very large variety of text on screen)");
    overflow_logged_ = true;
  }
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
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) pixels_[(size_t(y) * size_ + x) * 4 + 3] = 255;
}

TTF_Font* GlyphAtlas::font(const std::string& path, int px) {
  if (!ttf_ || path.empty()) return nullptr;
  auto key = std::make_pair(path, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (failed_fonts_.count(path)) return nullptr;
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  if (f == nullptr) {
    log_.write("font '" + path + "' can't be opened (" + TTF_GetError() + "): its text is not drawn", engine::Severity::warning);
    failed_fonts_[path] = true;
    return nullptr;
  }
  fonts_[key] = f;
  return f;
}

const Glyph* GlyphAtlas::glyph(const std::string& path, int px, char32_t cp) {
  Key key{path, px, cp};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  if (overflowed_) return nullptr;
  TTF_Font* f = font(path, px);
  if (f == nullptr) return nullptr;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f, Uint32(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) return nullptr;
  Glyph g;
  g.advance = advance;
  g.offset_x = std::min(0, minx);
  SDL_Surface* s = nullptr;
  if (cp != ' ' && cp != '\t') s = TTF_RenderGlyph32_Blended(f, Uint32(cp), SDL_Color{255, 255, 255, 255});
  if (s != nullptr) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (argb != nullptr) {
      const int w = argb->w, h = argb->h;
      if (shelf_x_ + w + 1 > size_) {  // next shelf
        shelf_x_ = 1;
        shelf_y_ += shelf_h_ + 1;
        shelf_h_ = 0;
      }
      if (w + 2 > size_ || shelf_y_ + h + 1 > size_) {
        overflowed_ = true;
        SDL_FreeSurface(argb);
        return nullptr;
      }
      SDL_LockSurface(argb);
      for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch);
        uint8_t* dst = pixels_.data() + (size_t(shelf_y_ + y) * size_ + shelf_x_) * 4;
        for (int x = 0; x < w; ++x) dst[x * 4 + 3] = uint8_t(row[x] >> 24);
      }
      SDL_UnlockSurface(argb);
      SDL_FreeSurface(argb);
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
  }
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
  TTF_Font* f = font(path, px);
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
  const float line_h = float(TTF_FontLineSkip(f));
  const float cell_h = float(TTF_FontHeight(f));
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
  out.height = float(lines.size() - 1) * line_h + cell_h;
  return out;
}

}  // namespace platform
