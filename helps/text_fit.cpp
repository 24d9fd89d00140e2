#include "helps/text_fit.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/world.h"

namespace helps {

namespace {
// Half a pixel of slack: measured sizes are whole pixels, boxes are not.
constexpr float kSlack = 0.5f;
constexpr long kBoxEvery = 15;  // frames between looks at boxes that nothing told us changed
}  // namespace

void TextFit::on_frame() {
  const auto& screen = world().screen();
  bool boxes = screen.width != screen_w_ || screen.height != screen_h_ || ++frame_ % kBoxEvery == 0;
  screen_w_ = screen.width;
  screen_h_ = screen.height;
  // Hidden texts keep their entries: shown again, they still know the size they were written with.
  for (engine::Component* c : world().components_of(typeid(engine::Text))) {
    auto* t = static_cast<engine::Text*>(c);
    auto [it, fresh] = entries_.try_emplace(t);
    Entry& e = it->second;
    if (fresh || e.text.get() != t) {  // a new text, maybe where a freed one was
      e = Entry{};
      e.text = t;
    }
    if (t->active_and_enabled() && t->object().rect()) fit(*t, e, boxes);
    else e.width = -1;  // looked at afresh when shown
  }
  // Now and then, forget the texts that are gone.
  if (frame_ % 600 == 0) std::erase_if(entries_, [](const auto& kv) { return !kv.second.text; });
}

void TextFit::fit(engine::Text& t, Entry& e, bool boxes) {
  if (e.authored == 0 || t.font_size != e.fitted) {  // new, or its owner set another size
    e.authored = t.font_size;
    e.width = -1;
  }
  if (!boxes && e.width >= 0 && e.string == t.text) return;
  const engine::RectElement& r = *t.object().rect();
  engine::Rect box = r.screen_rect();
  float scale = r.scale();
  if (e.string == t.text && e.width == box.width && e.height == box.height && e.scale == scale) return;
  e.string = t.text;
  e.width = box.width;
  e.height = box.height;
  e.scale = scale;
  const std::string font = t.font ? t.font->path : std::string();
  auto fits = [&](int size) {
    int px = std::clamp(int(std::lround(float(size) * scale)), 4, 512);
    engine::TextExtent x = world().text_measure().measure(font, px, t.text, box.width);
    return x.width <= box.width + kSlack && x.height <= box.height + kSlack;
  };
  int best = e.authored;
  if (!t.text.empty() && box.width > 0 && !fits(best)) {
    int lo = std::max(1, e.authored / 4), hi = e.authored - 1;
    best = lo;
    if (!fits(lo)) {
      if (!e.warned)
        world().log().write("text '" + t.text + "' on '" + t.object().name() + "' does not fit its " +
                                std::to_string(int(box.width)) + "x" + std::to_string(int(box.height)) + " box",
                            engine::Severity::warning);
      e.warned = true;
    } else {
      while (lo < hi) {  // the largest size that fits
        int m = (lo + hi + 1) / 2;
        if (fits(m)) lo = m;
        else hi = m - 1;
      }
      best = lo;
    }
  }
  e.fitted = best;
  if (t.font_size != best) t.font_size = best;
}

}  // namespace helps
