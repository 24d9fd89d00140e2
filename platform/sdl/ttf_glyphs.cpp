/*
 * Opens font files on demand, once per path and pixel size, and reads glyph metrics and coverage
 * from them. The public calls all go through open(), whose null stands alike for a library that
 * did not start, an empty path and a file that failed; they pass it on as null, -1 or false. Fonts
 * stay open until the destructor.
 */
#include "platform/sdl/ttf_glyphs.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace platform {

TtfGlyphs::TtfGlyphs(engine::Log& log) : log_(log) {
  ttf_ = TTF_Init() == 0;
  if (!ttf_) log_.write(std::string("text off: SDL_ttf failed to start (") + TTF_GetError() + ")", engine::Severity::warning);
}

TtfGlyphs::~TtfGlyphs() {
  // Fonts have to be closed while the library is still running, so before TTF_Quit.
  for (auto& [key, f] : fonts_) TTF_CloseFont(f.font);
  if (ttf_) TTF_Quit();
}

TTF_Font* TtfGlyphs::open(const std::string& path, int px) {
  if (!ttf_ || path.empty()) return nullptr;
  auto key = std::make_pair(path, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.font;
  // Failures are kept by path alone: after one at 16 px the file is not tried at 20 px either, and
  // the log gets one line. Sizes opened earlier are still found above.
  if (failed_.count(path)) return nullptr;
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  if (f == nullptr) {
    log_.write("font '" + path + "' can't be opened (" + TTF_GetError() + "): its text is not drawn", engine::Severity::warning);
    failed_[path] = true;
    return nullptr;
  }
  fonts_[key] = {f, {TTF_FontHeight(f), TTF_FontLineSkip(f)}};
  return f;
}

const FontMetrics* TtfGlyphs::font(const std::string& path, int px) {
  if (open(path, px) == nullptr) return nullptr;
  // Map elements don't move, so the pointer stays valid while further fonts are opened.
  return &fonts_.find(std::make_pair(path, px))->second.metrics;
}

int TtfGlyphs::advance(const std::string& path, int px, char32_t cp) {
  TTF_Font* f = open(path, px);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, a = 0;
  // A failure is -1, since 0 is a possible advance.
  if (f == nullptr || TTF_GlyphMetrics32(f, Uint32(cp), &minx, &maxx, &miny, &maxy, &a) != 0) return -1;
  return a;
}

bool TtfGlyphs::render(const std::string& path, int px, char32_t cp, GlyphBitmap& out) {
  TTF_Font* f = open(path, px);
  int maxx = 0, miny = 0, maxy = 0;
  out = {};
  if (f == nullptr || TTF_GlyphMetrics32(f, Uint32(cp), &out.min_x, &maxx, &miny, &maxy, &out.advance) != 0) return false;
  // Blanks need only their advance; the bitmap stays empty.
  if (cp == ' ' || cp == '\t') return true;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(f, Uint32(cp), SDL_Color{255, 255, 255, 255});
  // The metrics are already known, so a failed rendering still counts as a glyph, one that takes
  // up room but shows nothing.
  if (s == nullptr) return true;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (argb == nullptr) return true;
  out.width = argb->w;
  out.height = argb->h;
  out.alpha.resize(size_t(out.width) * size_t(out.height));
  SDL_LockSurface(argb);
  for (int y = 0; y < out.height; ++y) {
    // The pitch is in bytes and may exceed four times the width, so rows are stepped as bytes.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch);
    // ARGB8888 has alpha in the top byte: 0x80FFFFFF gives 0x80.
    for (int x = 0; x < out.width; ++x) out.alpha[size_t(y) * size_t(out.width) + size_t(x)] = uint8_t(row[x] >> 24);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return true;
}

}  // namespace platform
