#include "helps/drag_hint.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "helps/adaptive_layout.h"
#include "helps/view_zoom.h"

namespace ui = engine::ui;

namespace helps {

namespace {

constexpr const char* kDoneKey = "drag_hint_done";
constexpr float kCycle = 2.6f, kFade = 0.4f;

}  // namespace

void DragHint::on_enable() { start(follow_the_picture()); }

void DragHint::on_frame() {
  auto& w = world();
  if (done_ < 0) done_ = w.settings().get(kDoneKey, 0) == 1;  // read once: the store may be a file
  bool done = done_ == 1;
  auto* pen = w.find_first<game::PenController>();
  bool playing = w.find_with_tag("spawn") && !w.find("LevelsPanel") && pen && !pen->winlvl;
  bool paused = w.time().time_scale == 0;
  if (!done && playing && !w.find_all_with_tag("mygem").empty()) {
    w.settings().set(kDoneKey, 1);  // the first painted cube: the player has it
    done = true;
    done_ = 1;
    fading_ = 0.001f;
  }
  float t = w.time().real_delta;
  if (fading_ > 0) fading_ += t;
  bool show = ((!done && playing) || (fading_ > 0 && fading_ < kFade && playing)) && !paused;
  auto* c = card.get();
  if (!c) return;
  if (c->active_self() != show) c->set_active(show);
  if (!show) {
    clock_ = 0;
    return;
  }
  clock_ += t;
  animate(fading_ > 0 ? 1 - fading_ / kFade : 1);
}

engine::Routine DragHint::follow_the_picture() {
  for (;;) {
    // After every frame hook: the view has framed the picture for this frame, even in the one
    // where the window took a new shape.
    if (auto* c = card.get(); c && c->active_in_hierarchy()) place_words();
    co_await engine::next_frame();
  }
}

std::pair<float, float> DragHint::band(engine::Vec2 units) const {
  float top = units.y, bottom = 0;
  if (auto* h = top_bar.get(); h && h->rect()) top = units.y - h->rect()->rect_size().y;
  if (auto* b = bottom_bar.get(); b && b->rect()) bottom = b->rect()->rect_size().y;
  return {top, bottom};
}

void DragHint::place_words() {
  auto& w = world();
  auto* p = pill.get();
  auto* l = p ? p->find("Label") : nullptr;
  auto* words = l ? l->get<engine::Text>() : nullptr;
  if (!words || !p->rect()) return;
  engine::Vec2 units = ui::canvas_units(object());
  auto [top, bottom] = band(units);
  float scale = p->rect()->scale();
  // The picture as seen now, canvas units, kept to the band.
  engine::Rect seen{};
  if (auto* view = w.find_first<ViewZoom>()) seen = view->picture_on_screen();
  float pl = std::max(seen.x / scale, 0.0f), pr = std::min((seen.x + seen.width) / scale, units.x);
  float pb = std::max(seen.y / scale, bottom), pt = std::min((seen.y + seen.height) / scale, top);
  std::vector<float> key{units.x, units.y, top, bottom, std::round(pl), std::round(pr), std::round(pb), std::round(pt), scale};
  const std::string font = words->font ? words->font->path : std::string();
  if (key != placed_for_ || words->text != placed_words_ || font != placed_font_) {
    placed_for_ = key;
    placed_words_ = words->text;
    placed_font_ = font;
    placed_ = find_room(units, top, bottom, {pl, pb, pr - pl, pt - pb}, *words, scale);
  }
  ui::place(*p, ui::at({0, 0}, placed_.size, placed_.centre));
  if (placed_.font_size != written_size_) words->font_size = written_size_ = placed_.font_size;  // the fit may take less
}

DragHint::Place DragHint::find_room(engine::Vec2 units, float top, float bottom, engine::Rect picture,
                                    const engine::Text& words, float scale) {
  // Over the far rows at the top of the band: only where the picture leaves no room elsewhere.
  Place best{{units.x / 2, top - gap - words_height / 2}, {std::min(units.x - 32, words_width), words_height}, words_size};
  if (picture.width <= 0 || picture.height <= 0) return best;
  struct Room {
    float l, b, r, t;
  };
  const float pl = picture.x, pr = picture.x + picture.width, pb = picture.y, pt = picture.y + picture.height;
  // Above the picture, below it, then beside it: the first with the fewest lines at the largest size.
  const Room rooms[] = {{0, pt, units.x, top}, {0, bottom, units.x, pb}, {0, bottom, pl, top}, {pr, bottom, units.x, top}};
  const std::string font = words.font ? words.font->path : std::string();
  for (int size = words_size; size >= least_words_size; size -= 2) {
    int px = std::clamp(int(std::lround(float(size) * scale)), 4, 512);
    auto measure = [&](float card_width) {
      return world().text_measure().measure(font, px, words.text, (card_width - words_inset.x) * scale);
    };
    int fewest = 0;
    for (const Room& r : rooms) {
      float width = std::min(r.r - r.l - 2 * gap, words_width), room_height = r.t - r.b - 2 * gap;
      if (width - words_inset.x < 4.0f * float(size)) continue;
      engine::TextExtent x = measure(width);
      if (x.lines < 1) continue;
      float height = words_height + float(x.lines - 1) * x.height / scale / float(x.lines);
      if (height > room_height || (fewest > 0 && x.lines >= fewest)) continue;
      fewest = x.lines;
      // Lines of even length: the narrowest card that breaks into no more of them.
      for (float lo = words_inset.x + 4.0f * float(size), hi = width; x.lines > 1 && hi - lo > 4;) {
        float mid = (lo + hi) / 2;
        (measure(mid).lines > fewest ? lo : hi) = mid;
        width = hi;
      }
      x = measure(width);
      // The card hugs its lines (the same breaks: each line still fits), in the middle of its room.
      width = std::min(width, x.width / scale + words_inset.x + 2);
      best = {{(r.l + r.r) / 2, (r.b + r.t) / 2}, {width, height}, size};
    }
    if (fewest > 0) break;
  }
  return best;
}

void DragHint::animate(float alpha) {
  engine::Vec2 units = ui::canvas_units(object());
  auto [top, bottom] = band(units);
  float mid = (top + bottom) / 2;
  float phase = std::fmod(clock_, kCycle);
  float drag = std::clamp((phase - 0.3f) / 1.4f, 0.0f, 1.0f);
  drag = drag * drag * (3 - 2 * drag);
  float shown = phase < 0.3f ? phase / 0.3f : phase < 1.9f ? 1 : std::max(0.0f, 1 - (phase - 1.9f) / 0.4f);
  float press = phase > 0.2f && phase < 1.8f ? 0.92f : 1;  // the hand presses down while it drags
  float x = -reach + 2 * reach * drag;
  if (auto* h = hand.get()) {
    ui::place(*h, ui::at({0.5f, 0}, {72 * press, 90 * press}, {x, mid - 20}, {0.39f, 0.875f}));
    if (auto* img = h->get<engine::Image>()) img->color.a = alpha * shown;
  }
  for (size_t i = 0; i < dots.size(); ++i) {
    auto* d = dots[i].get();
    if (!d) continue;
    float at_x = -reach + 2 * reach * float(i) / float(std::max<size_t>(dots.size(), 2) - 1);
    ui::place(*d, ui::at({0.5f, 0}, {12, 12}, {at_x, mid - 20}));
    if (auto* img = d->get<engine::Image>()) img->color.a = (at_x <= x + 1 ? 0.85f : 0.0f) * alpha * shown;
  }
  if (auto* p = pill.get()) {
    if (auto* img = p->get<engine::Image>()) img->color.a = 0.88f * alpha;
    if (auto* l = p->find("Label"))
      if (auto* text = l->get<engine::Text>()) text->color.a = alpha;
  }
}

}  // namespace helps
