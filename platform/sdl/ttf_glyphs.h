/*
 * Answers glyph queries from SDL2_ttf fonts that it opens as they are asked for and owns until it
 * is destroyed.
 */
#pragma once
// Glyphs of font files through SDL2_ttf.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/log.h"
#include "platform/sdl/glyph_source.h"

// Repeats the library's own typedef, so that including this header doesn't pull in SDL_ttf.h.
typedef struct _TTF_Font TTF_Font;

namespace platform {

class TtfGlyphs : public GlyphSource {
 public:
  explicit TtfGlyphs(engine::Log& log);
  ~TtfGlyphs() override;
  // The font pointers are raw and closed in the destructor; a copy would close them twice.
  TtfGlyphs(const TtfGlyphs&) = delete;
  TtfGlyphs& operator=(const TtfGlyphs&) = delete;

  const FontMetrics* font(const std::string& path, int px) override;
  int advance(const std::string& path, int px, char32_t cp) override;
  bool render(const std::string& path, int px, char32_t cp, GlyphBitmap& out) override;

 private:
  struct Open {
    TTF_Font* font;
    FontMetrics metrics;
  };
  TTF_Font* open(const std::string& path, int px);
  // Held by reference, so the log must outlive this object.
  engine::Log& log_;
  bool ttf_ = false;
  std::map<std::pair<std::string, int>, Open> fonts_;
  std::map<std::string, bool> failed_;
};

}  // namespace platform
