/*
 * Measures text by laying it out with break_lines and adding up glyph advances, without drawing
 * anything. Opened fonts, font files that failed and single advances are cached for the object's
 * lifetime, so repeated measuring seldom goes back to SDL_ttf.
 */
#include "platform/sdl/ttf_text_measure.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <optional>

#include "platform/sdl/line_break.h"

namespace platform {

TtfTextMeasure::TtfTextMeasure(engine::Log& log, std::string default_font)
    : log_(log), default_font_(std::move(default_font)) {
  ttf_ = TTF_Init() == 0;
  if (!ttf_) log_.write(std::string("text measure off: SDL_ttf failed to start (") + TTF_GetError() + ")",
                        engine::Severity::warning);
}

TtfTextMeasure::~TtfTextMeasure() {
  // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit. The map is empty
  // if it never started.
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  if (ttf_) TTF_Quit();
}

TTF_Font* TtfTextMeasure::font(const std::string& path, int px) {
  // A failure is remembered by path alone, so a bad file is tried and logged once, whatever sizes
  // are asked for later.
  if (!ttf_ || path.empty() || failed_.count(path)) return nullptr;
  auto key = std::make_pair(path, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  if (f == nullptr) {
    log_.write("text measure: font '" + path + "' can't be opened (" + TTF_GetError() + ")",
               engine::Severity::warning);
    failed_[path] = true;
    return nullptr;
  }
  return fonts_[key] = f;
}

engine::TextExtent TtfTextMeasure::measure(const std::string& font_path, int px, std::string_view text,
                                           float wrap_width) {
  const std::string& path = font_path.empty() ? default_font_ : font_path;
  px = std::clamp(px, 4, 512);
  TTF_Font* f = font(path, px);
  engine::TextExtent out;
  if (f == nullptr) return out;
  auto advance = [&](char32_t cp) {
    auto key = std::make_pair(std::make_pair(path, px), cp);
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, a = 0;
    // A failed lookup is cached as -1, which the callback below turns into "no glyph" for the line
    // breaker.
    if (TTF_GlyphMetrics32(f, Uint32(cp), &minx, &maxx, &miny, &maxy, &a) != 0) a = -1;
    return advances_[key] = a;
  };
  struct Item {
    int advance;
  };
  auto lines = break_lines<Item>(text, wrap_width, [&](char32_t cp) -> std::optional<Item> {
    int a = advance(cp);
    if (a < 0) return std::nullopt;
    return Item{a};
  });
  for (const auto& line : lines) out.width = std::max(out.width, float(line_width(line)));
  out.lines = int(lines.size());
  // Line skips separate the lines and the last one adds the full font height: three lines with
  // skip 20 and height 18 give 2 * 20 + 18 = 58.
  out.height = float(lines.size() - 1) * float(TTF_FontLineSkip(f)) + float(TTF_FontHeight(f));
  return out;
}

}  // namespace platform
