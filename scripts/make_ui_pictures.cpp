// Draws the interface pictures that carry words, in English (assets/ui/) and their same-named
// Chinese twins (assets/resources/chinese/...): the title logo, the win badge and the states of
// the "Continue" picture button. Run through scripts/make_ui_pictures.sh; the output is committed.
//
// Shapes are drawn with 4x4 supersampling; words with SDL2_ttf and the game's CJK font.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Channels run from 0 to 1. Colours passed to the drawing calls have straight alpha; the pixels a
// Picture stores are premultiplied.
struct Rgba {
  float r, g, b, a;
};

// Splits 0xRRGGBB into channels: 0x299e8f gives r = 0x29 / 255 = 41 / 255, about 0.16.
Rgba hex(unsigned v, float a = 1) { return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a}; }

// Colours of the game (scenes/scene_style.h) and the logo cover's marks.
const Rgba kInk = hex(0x29334d), kMuted = hex(0x666b73), kTeal = hex(0x299e8f), kTealDark = hex(0x1d7368),
           kTealLight = hex(0x3bb5a5), kGrey = hex(0xa9afb5), kGreyDark = hex(0x858b91), kGold = hex(0xf5cc4d),
           kGoldDark = hex(0xd9a521), kCoral = hex(0xe67359), kCoralDark = hex(0xb8513b), kWhite = hex(0xffffff);
// One colour per cube of the mark, row by row from the top left; cube_mark reads all nine.
const unsigned kMarks[9] = {0xe6384a, 0xf5a361, 0x299e8f, 0x457a9e, 0x730ab8, 0xf5cc4d, 0x4db366, 0xe67399, 0x334d80};

// A canvas that starts fully transparent. Shapes and words are laid over what is already there, so
// the order of calls decides what covers what; save() turns the result into a PNG.
class Picture {
 public:
  Picture(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, Rgba{0, 0, 0, 0}) {}
  int width() const { return w_; }
  int height() const { return h_; }

  // Fills the pixels covered by `inside(x, y)` (picture units, y down), 4x4 samples a pixel.
  void fill(const std::function<bool(float, float)>& inside, Rgba c, float x0 = 0, float y0 = 0, float x1 = 1e9,
            float y1 = 1e9) {
    // The box only limits which pixels are tested, with a margin for the rounding in int();
    // clamping it to the picture keeps blend() within px_. The default 1e9 still fits an int after
    // the + 2.
    int ix0 = std::max(0, int(x0) - 1), iy0 = std::max(0, int(y0) - 1);
    int ix1 = std::min(w_, int(x1) + 2), iy1 = std::min(h_, int(y1) + 2);
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        int n = 0;
        // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel each way. With 8 of the 16 inside, the
        // colour goes on at half strength, which smooths the edges.
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) n += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
        if (n) blend(x, y, c, n / 16.f);
      }
  }
  void rounded(float x, float y, float w, float h, float r, Rgba c) {
    fill([=](float px, float py) {
      // (cx, cy) is the nearest point of the rectangle shrunk by r, so the distance test only
      // bites in the corners. With a 100 x 100 box at 0 and r = 28, point (1, 1) is 27 off both
      // ways: 1458 > 784, outside. r must not exceed half of either side, or clamp's bounds would
      // cross.
      float cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
      return px >= x && px <= x + w && py >= y && py <= y + h && (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
    }, c, x, y, x + w, y + h);
  }
  void circle(float cx, float cy, float r, Rgba c) {
    fill([=](float px, float py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; }, c, cx - r, cy - r,
         cx + r, cy + r);
  }
  // A five-pointed star around (cx, cy).
  void star(float cx, float cy, float outer, float inner, Rgba c) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 10; ++i) {
      // Starts at -90 degrees, which is up as y grows downward, and steps 36 degrees, alternating
      // outer tips and inner notches.
      float a = float(M_PI) * (-0.5f + i / 5.0f), r = i % 2 ? inner : outer;
      pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    polygon(pts, c);
  }
  void polygon(const std::vector<std::pair<float, float>>& pts, Rgba c) {
    float x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (auto [x, y] : pts) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    fill([&](float px, float py) {
      bool in = false;
      for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        auto [xi, yi] = pts[i];
        auto [xj, yj] = pts[j];
        // Even-odd rule: each edge crossed to the right of the point flips `in`, so an odd count
        // means inside. The first test also skips level edges, so yj - yi is never zero in the
        // division.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
      }
      return in;
    }, c, x0, y0, x1, y1);
  }
  // Words centred on (cx, cy), `size` pixels high, bold when asked.
  void words(const std::string& font_path, const std::string& s, int size, float cx, float cy, Rgba c,
             bool bold = true) {
    TTF_Font* font = TTF_OpenFont(font_path.c_str(), size);
    // Failing to open the font or draw the text ends the whole run, so no picture is saved without
    // its words.
    if (!font) {
      std::fprintf(stderr, "font %s: %s\n", font_path.c_str(), TTF_GetError());
      std::exit(1);
    }
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // Drawn in white because only the alpha is used, as coverage for `c`. The conversion fixes the
    // byte order, so p[3] is alpha on every platform.
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
    SDL_Surface* text = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!text) {
      std::fprintf(stderr, "text '%s': %s\n", s.c_str(), TTF_GetError());
      std::exit(1);
    }
    // Centres the whole rendered surface, including any blank space above and below the strokes,
    // so callers adjust cy to suit.
    int left = int(std::lround(cx - text->w / 2.0f)), top = int(std::lround(cy - text->h / 2.0f));
    for (int y = 0; y < text->h; ++y)
      for (int x = 0; x < text->w; ++x) {
        const auto* p = static_cast<const uint8_t*>(text->pixels) + y * text->pitch + x * 4;
        // blend() checks no bounds, so words that run over the edge are cut here.
        if (p[3] && left + x >= 0 && left + x < w_ && top + y >= 0 && top + y < h_) blend(left + x, top + y, c, p[3] / 255.f);
      }
    SDL_FreeSurface(text);
    SDL_FreeSurface(raw);
    TTF_CloseFont(font);
  }
  // Width in pixels of `s` at `size`.
  static int measure(const std::string& font_path, const std::string& s, int size, bool bold = true) {
    TTF_Font* font = TTF_OpenFont(font_path.c_str(), size);
    // The callers go on to words() with the same font and size, which reports the failure and
    // stops the run.
    if (!font) return 0;
    // Must match the style words() uses, since bold can change the width.
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, s.c_str(), &w, &h);
    TTF_CloseFont(font);
    return w;
  }
  bool save(const std::string& path) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const Rgba& c = px_[size_t(y) * w_ + x];
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        // PNG wants straight alpha, so the premultiplied colour is divided back: half-covered
        // white is stored as 0.5 in all four channels and comes out as 255, 255, 255, 128. The 1
        // avoids dividing by zero on empty pixels.
        float a = c.a > 0 ? c.a : 1;
        p[0] = uint8_t(std::lround(std::clamp(c.r / a, 0.f, 1.f) * 255));
        p[1] = uint8_t(std::lround(std::clamp(c.g / a, 0.f, 1.f) * 255));
        p[2] = uint8_t(std::lround(std::clamp(c.b / a, 0.f, 1.f) * 255));
        p[3] = uint8_t(std::lround(std::clamp(c.a, 0.f, 1.f) * 255));
        if (p[3] == 0) p[0] = p[1] = p[2] = 0;
      }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "%s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
  }

 private:
  // Source-over, kept premultiplied.
  void blend(int x, int y, Rgba c, float coverage) {
    Rgba& d = px_[size_t(y) * w_ + x];
    float a = c.a * coverage;
    // White at half coverage on an empty pixel gives 0.5 in every channel; a second such layer
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    d = {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a), a + d.a * (1 - a)};
  }
  int w_, h_;
  std::vector<Rgba> px_;
};

// The painted-cube mark: a 3 x 3 grid of cubes in the logo cover's colours.
void cube_mark(Picture& p, float x, float y, float cell) {
  float gap = cell * 0.16f, side = cell - gap;
  for (int i = 0; i < 9; ++i) {
    float cx = x + (i % 3) * cell, cy = y + float(i / 3) * cell;
    Rgba c = hex(kMarks[i]);
    Rgba shade{c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, 1};
    // The dark shape reaches down to the full side and the face, drawn over it, stops at 0.86, so
    // a strip of 14% of the side shows below as the cube's edge.
    p.rounded(cx, cy + side * 0.12f, side, side * 0.88f, side * 0.16f, shade);
    p.rounded(cx, cy, side, side * 0.86f, side * 0.16f, c);
  }
}

void title_logo(Picture& p, const std::string& font, bool chinese) {
  const float h = float(p.height());
  // 168 is three cells of 56, so the mark is centred in height: on a picture 200 high it starts at
  // y = 16.
  cube_mark(p, 16, (h - 168) / 2, 56);
  const float text_x = 206, text_w = float(p.width()) - text_x - 10, cx = text_x + text_w / 2;
  if (!chinese) {
    // "cube" in ink, "paint" in teal, as one word.
    int size = 128;
    // The parts are measured apart so they can differ in colour yet join up. With cx = 518 and
    // widths 260 and 320, left is 228 and the centres are 358 and 648.
    int wc = Picture::measure(font, "cube", size), wp = Picture::measure(font, "paint", size);
    float left = cx - (wc + wp) / 2.0f;
    p.words(font, "cube", size, left + wc / 2.0f, h / 2 - 8, kInk);
    p.words(font, "paint", size, left + wc + wp / 2.0f, h / 2 - 8, kTeal);
  } else {
    // The game's own name goes under the logo as a text of the level panel (it would be too
    // small to read in the picture on a small screen).
    p.words(font, "涂色方块", 128, cx, h / 2 - 8, kInk);
  }
}

void win_badge(Picture& p, const std::string& font, bool chinese) {
  const float c = p.width() / 2.0f;
  // Two ribbon tails behind the medal.
  p.polygon({{c - 92, 200}, {c - 36, 226}, {c - 70, 312}, {c - 96, 282}, {c - 128, 300}}, kCoralDark);
  p.polygon({{c + 92, 200}, {c + 36, 226}, {c + 70, 312}, {c + 96, 282}, {c + 128, 300}}, kCoralDark);
  // The dark disc is 4 wider and 6 lower than the gold one, so its rim shows 10 pixels deep at the
  // bottom and not at all at the top.
  p.circle(c, 138, 122, kGoldDark);
  p.circle(c, 132, 118, kGold);
  p.circle(c, 132, 96, hex(0xfadb73));
  p.star(c, 118, 62, 26, kWhite);
  // The band across the medal's lower half, with the word.
  p.polygon({{12, 176}, {p.width() - 12.f, 176}, {p.width() - 30.f, 208}, {p.width() - 12.f, 240}, {12, 240}, {30, 208}},
            kCoral);
  p.words(font, chinese ? "完成" : "COMPLETE", chinese ? 46 : 40, c, 207, kWhite);
}

enum class ButtonState { normal, hover, down, off };

void continue_button(Picture& p, const std::string& font, bool chinese, ButtonState state) {
  const float w = float(p.width()), h = float(p.height());
  Rgba face = kTeal, edge = kTealDark;
  float lift = 0;
  if (state == ButtonState::hover) face = kTealLight;
  // The commas keep all three assignments under the one `if`. y grows downward, so this lift moves
  // the face down, leaving 4 pixels of edge below it instead of 12 on a button 120 high.
  if (state == ButtonState::down) face = kTealDark, edge = hex(0x155750), lift = 8;
  if (state == ButtonState::off) face = kGrey, edge = kGreyDark;
  p.rounded(4, 12, w - 8, h - 16, 28, edge);
  p.rounded(4, 4 + lift, w - 8, h - 20, 28, face);
  const float mid = 4 + lift + (h - 20) / 2;
  const std::string caption = chinese ? "继续" : "Continue";
  const int size = chinese ? 56 : 50;
  const float text_w = float(Picture::measure(font, caption, size));
  // Centres the triangle, an 18 pixel gap and the caption as one group: at width 380 with a
  // caption of 200, left is 190 - 126 = 64.
  const float icon = 34, left = w / 2 - (icon + 18 + text_w) / 2;
  Rgba ink = state == ButtonState::off ? hex(0xeef0f2) : kWhite;
  p.polygon({{left, mid - icon / 2}, {left + icon * 0.9f, mid}, {left, mid + icon / 2}}, ink);
  p.words(font, caption, size, left + icon + 18 + text_w / 2, mid - (chinese ? 6 : 2), ink);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_ui_pictures ASSETS_DIR FONT\n");
    return 2;
  }
  const std::string assets = argv[1], font = argv[2];
  // IMG_Init returns the formats it has ready, so the PNG bit is tested rather than comparing with
  // zero.
  if (TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "SDL_ttf / SDL_image: %s\n", SDL_GetError());
    return 1;
  }
  // These folders must already exist; saving a PNG doesn't create them.
  const std::string en = assets + "/ui/", zh_image = assets + "/resources/chinese/UI 2.0/2.0/",
                    zh_state = assets + "/resources/chinese/UI 2.0/";
  bool ok = true;
  for (bool chinese : {false, true}) {
    const std::string images = chinese ? zh_image : en;
    Picture logo(840, 200);
    title_logo(logo, font, chinese);
    // save() comes first in the &&, so the remaining pictures are still written after a failure,
    // which only shows in the exit code.
    ok = logo.save(images + "title_logo.png") && ok;
    Picture badge(320, 320);
    win_badge(badge, font, chinese);
    ok = badge.save(images + "win_badge.png") && ok;
    const struct {
      ButtonState state;
      const char* name;
    } states[] = {{ButtonState::normal, "btn_continue"},
                  {ButtonState::hover, "btn_continue_hover"},
                  {ButtonState::down, "btn_continue_down"},
                  {ButtonState::off, "btn_continue_off"}};
    for (auto [state, name] : states) {
      // The size is repeated in the Chinese state files' suffix, such as
      // btn_continue_hover_380_120.png, so change both together.
      Picture b(380, 120);
      continue_button(b, font, chinese, state);
      // The normal sprite is an Image's, swapped by its own name; the state sprites are the
      // button's, swapped by name_W_H.
      std::string file = !chinese                       ? en + name
                         : state == ButtonState::normal ? zh_image + name
                                                        : zh_state + name + "_380_120";
      ok = b.save(file + ".png") && ok;
    }
  }
  TTF_Quit();
  IMG_Quit();
  return ok ? 0 : 1;
}
