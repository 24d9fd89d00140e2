#include "platform/sdl/ttf_text_measure.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/glyph_atlas.h"

namespace platform {

TtfTextMeasure::TtfTextMeasure(engine::Log& log, std::string default_font)
    : log_(log), default_font_(std::move(default_font)) {
  ttf_ = TTF_Init() == 0;
  if (!ttf_) log_.write(std::string("text measure off: SDL_ttf failed to start (") + TTF_GetError() + ")",
                        engine::Severity::warning);
}

TtfTextMeasure::~TtfTextMeasure() {
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  if (ttf_) TTF_Quit();
}

TTF_Font* TtfTextMeasure::font(const std::string& path, int px) {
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
    if (TTF_GlyphMetrics32(f, Uint32(cp), &minx, &maxx, &miny, &maxy, &a) != 0) a = -1;
    return advances_[key] = a;
  };
  // The same breaking as GlyphAtlas::layout, on advances only.
  std::vector<std::vector<int>> lines(1);
  std::vector<int> widths(1, 0);
  int last_space = -1;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = next_code_point(text, i);
    if (cp == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      last_space = -1;
      continue;
    }
    if (cp == '\r') continue;
    int a = advance(cp);
    if (a < 0) continue;
    auto& line = lines.back();
    if (wrap_width > 0 && !line.empty() && float(widths.back() + a) > wrap_width && cp != ' ') {
      std::vector<int> moved;
      if (last_space >= 0) {
        moved.assign(line.begin() + last_space + 1, line.end());
        line.resize(size_t(last_space));
      }
      int w = 0;
      for (int x : line) w += x;
      widths.back() = w;
      lines.push_back(std::move(moved));
      w = 0;
      for (int x : lines.back()) w += x;
      widths.push_back(w);
      last_space = -1;
    }
    if (cp == ' ') last_space = int(lines.back().size());
    lines.back().push_back(a);
    widths.back() += a;
  }
  for (int w : widths) out.width = std::max(out.width, float(w));
  out.lines = int(lines.size());
  out.height = float(lines.size() - 1) * float(TTF_FontLineSkip(f)) + float(TTF_FontHeight(f));
  return out;
}

}  // namespace platform
