/*
 * Finds an unpainted cube for the player, charges for it, moves the pen beside it and makes it
 * pulse. give() asks offer() what a press costs now, and both rely on target() for the cube;
 * give() then counts the hint in KeptPainting, selects the cube's number if it differs and hands
 * over to glide_to(), which starts two countdowns. on_frame() runs these down, and works out the
 * price again only when a value it depends on has changed.
 */
#include "helps/hint.h"

#include <algorithm>
#include <cmath>

#include "ads/ADManager.h"
#include "engine/counters.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/Spawner.h"
#include "game/boxgrid.h"
#include "game/chooseClr.h"
#include "game/gamemanager.h"
#include "helps/in_language.h"
#include "helps/kept_painting.h"
#include "helps/view_zoom.h"

namespace helps {

namespace {

// Points into the label component's own text, so the result must not outlive the cube; null when
// there is no first child or no Label3D on it.
const std::string* label_of(const engine::SceneObject& cube) {
  auto* face = cube.child(0);
  auto* label = face ? face->get<engine::Label3D>() : nullptr;
  return label ? &label->text : nullptr;
}

bool open(const engine::SceneObject& cube) {
  auto* box = cube.get<game::boxgrid>();
  return box && !box->vide;
}

// A level is being played: built, not won, the level panel away.
game::PenController* playing(engine::World& w) {
  auto* pen = w.find_first<game::PenController>();
  if (!pen || pen->winlvl || !w.find_with_tag("spawn") || w.find("LevelsPanel")) return nullptr;
  return pen;
}

// The count lives with the kept painting on the builder; without one it reads as 0, which offer()
// treats as free hints left.
int hints_had(engine::World& w) {
  auto* spawn = w.find_with_tag("spawn");
  auto* kept = spawn ? spawn->get<KeptPainting>() : nullptr;
  return kept ? kept->hints() : 0;
}

}  // namespace

std::span<const engine::Method> Hint::methods() const {
  static const engine::Method table[] = {{"give", &Hint::give}};
  return table;
}

Hint::Offer Hint::offer() const {
  auto& w = world();
  auto* pen = playing(w);
  std::string label;
  if (!pen || !target(label)) return Offer::none;
  // The order decides who pays: with free_hints at 3, counts 0 to 2 are free, and from 3 on the
  // coins are looked at, where exactly `cost` is enough.
  if (hints_had(w) < free_hints) return Offer::free;
  auto* gm = game::gamemanager::instance.get();
  if (gm && gm->getcoin() >= cost) return Offer::coins;
  auto* ad = ads::ADManager::_instance.get();
  return ad && ad->ggtype != 0 ? Offer::video : Offer::too_few;
}

// The nearest unpainted cube of the selected number, or of the first number after it (in palette
// order, round to the start) that has one; `label` says whose.
engine::SceneObject* Hint::target(std::string& label) const {
  auto& w = world();
  auto* pen = w.find_first<game::PenController>();
  auto* gm = game::gamemanager::instance.get();
  if (!pen || !gm) return nullptr;
  engine::Vec3 at = pen->object().position();
  std::vector<std::string> order;  // the palette's labels from the selected one on
  if (auto* palette = gm->contentScrl.get()) {
    size_t n = palette->child_count(), first = 0;
    std::vector<std::string> labels;
    for (size_t i = 0; i < n; ++i) {
      auto* face = palette->child(i)->child(0);
      auto* t = face ? face->get<engine::Text>() : nullptr;
      // A swatch without a text still adds an empty label, so that index i stays the same in
      // `labels` and the palette.
      labels.push_back(t ? t->text : std::string());
      if (labels.back() == pen->activeNumber) first = i;
    }
    // With labels 1, 2, 3, 4 and 3 selected, `first` is 2 and the order becomes 3, 4, 1, 2.
    for (size_t i = 0; i < n; ++i) order.push_back(labels[(first + i) % n]);
  }
  // Without a palette, or with a selected number it doesn't hold, the selected number still has to
  // be searched first.
  if (order.empty() || order.front() != pen->activeNumber) order.insert(order.begin(), pen->activeNumber);
  const auto& cubes = w.find_all_with_tag("box");
  for (const std::string& want : order) {
    engine::SceneObject* best = nullptr;
    float best_d = 0;
    for (const auto& ref : cubes) {
      auto* cube = ref.get();
      const std::string* l = cube ? label_of(*cube) : nullptr;
      if (!l || *l != want || !open(*cube)) continue;
      engine::Vec3 p = cube->position();
      // Squared distance on the ground, height left out; comparing needs no root.
      float d = (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z);
      if (!best || d < best_d) best = cube, best_d = d;
    }
    // The first number with an open cube wins, even if a later number has one nearer to the pen.
    if (best) {
      label = want;
      return best;
    }
  }
  return nullptr;
}

void Hint::give() {
  auto& w = world();
  // A press while the pen is still gliding is ignored, so it can't charge for a second hint.
  if (glide_left_ > 0) return;
  Offer o = offer();
  auto* gm = game::gamemanager::instance.get();
  switch (o) {
    case Offer::none:
    case Offer::too_few:
      return;
    case Offer::video: {
      // The video's reward pays for this hint: the coins come, and the hint takes them.
      auto* ad = ads::ADManager::_instance.get();
      // The reward runs later, when this component may be gone, so it holds a Ref and checks it.
      engine::Ref<Hint> self(this);
      ads::Action reward{engine::Ref<engine::Component>(this), "hint_video_reward", [self] {
                           Hint* h = self.get();
                           auto* g = game::gamemanager::instance.get();
                           if (!h || !g) return;
                           g->setcoin(engine::saturating_add(g->getcoin(), h->cost));
                           // Starts again from offer(), now with the coins added: 4 held and a
                           // cost of 10 make 14, and the hint leaves 4.
                           h->give();
                         }};
      ad->showVideo(std::move(reward), ads::Action{});
      return;
    }
    case Offer::coins:
      gm->setcoin(gm->getcoin() - cost);
      break;
    case Offer::free:
      break;
  }
  if (auto* spawn = w.find_with_tag("spawn"))
    if (auto* kept = spawn->get<KeptPainting>()) kept->add_hint();
  // offer() made this same search but returned only the kind of offer, so the cube is looked up
  // again.
  std::string label;
  engine::SceneObject* cube = target(label);
  auto* pen = w.find_first<game::PenController>();
  if (!cube || !pen) return;
  if (label != pen->activeNumber)
    if (auto* palette = gm ? gm->contentScrl.get() : nullptr)
      for (size_t i = 0; i < palette->child_count(); ++i) {
        auto* swatch = palette->child(i);
        auto* face = swatch->child(0);
        auto* t = face ? face->get<engine::Text>() : nullptr;
        if (t && t->text == label)
          if (auto* chooser = swatch->get<game::chooseClr>()) chooser->applyclr();
      }
  w.log().write("hint: the " + std::string(o == Offer::free ? "free" : "paid") + " hint shows a cube of " + label +
                " at " + std::to_string(cube->position().x) + ", " + std::to_string(cube->position().z));
  glide_to(*cube);
}

void Hint::glide_to(engine::SceneObject& cube) {
  auto& w = world();
  auto* pen = w.find_first<game::PenController>();
  if (!pen) return;
  engine::SceneObject& p = pen->object();
  // Beside the cube on the side the pen comes from: the pen looks down past it, paints nothing,
  // and the player's next touch takes it on.
  engine::Vec3 c = cube.position(), from = p.position();
  float dx = from.x - c.x, dz = from.z - c.z, len = std::sqrt(dx * dx + dz * dz);
  // With the pen right over the cube there is no direction to divide by the length, so the -x side
  // is taken.
  if (len < 1e-3f) dx = -1, dz = 0, len = 1;
  auto* sp = cube.parent() ? cube.parent()->get<game::Spawner>() : nullptr;
  float s = sp && sp->spacing > 0 ? sp->spacing : 1;
  // Cube at x 5, z 0, pen at 9, 3 and spacing 1: the direction is 0.8, 0.6, so the pen stops at
  // 5.64, 0.48, its height unchanged.
  engine::Vec3 dest{c.x + dx / len * beside * s, from.y, c.z + dz / len * beside * s};
  w.tweens().move_to(p, dest, glide_seconds);
  glide_left_ = glide_seconds;
  if (auto* cam = p.find("Main Camera"))
    if (auto* view = cam->get<ViewZoom>()) view->bring_into_view(c);
  // A new hint can come while the last cube still pulses; that one would otherwise keep whatever
  // brightness its beat had reached.
  if (auto* old = pulsing_.get(); old && old != &cube) settle_highlight(*old);
  pulsing_ = &cube;
  pulse_left_ = pulse_seconds;
}

// Back to the highlight every unpainted cube of the selected number has.
void Hint::settle_highlight(engine::SceneObject& cube) {
  auto* r = cube.get<engine::MeshRenderer>();
  if (!r) return;
  auto* pen = world().find_first<game::PenController>();
  const bool selected = pen && label_of(cube) && *label_of(cube) == pen->activeNumber;
  r->highlight = open(cube) && selected ? 1.0f : 0.0f;
}

void Hint::pulse(float dt) {
  auto& w = world();
  auto* cube = pulsing_.get();
  auto* r = cube ? cube->get<engine::MeshRenderer>() : nullptr;
  auto* marker = ring.get();
  // The cube can vanish in mid-pulse; the ring must go with it.
  if (!cube || !r) {
    pulse_left_ = 0;
    if (marker && marker->active_self()) marker->set_active(false);
    return;
  }
  pulse_left_ = std::max(0.0f, pulse_left_ - dt);
  if (pulse_left_ <= 0 || !open(*cube)) {
    settle_highlight(*cube);
    pulsing_.reset();
    if (marker) marker->set_active(false);
    return;
  }
  // Three beats a second, from no highlight to full.
  float beat = 0.5f + 0.5f * std::cos((pulse_seconds - pulse_left_) * 6.2831853f * 1.5f);
  // `beat` starts at 1, reaches 0 after a third of a second and is back at 1 after two thirds.
  r->highlight = beat;
  auto* cam = w.main_camera();
  if (!marker || !cam) return;
  // Shown first: an element that has never been shown has no rectangle on the screen yet.
  if (!marker->active_self()) marker->set_active(true);
  engine::Vec3 at = cam->world_to_screen(cube->position() + engine::Vec3{0, 0.5f, 0});
  engine::Vec3 edge = cam->world_to_screen(cube->position() + engine::Vec3{0.5f, 0.5f, 0});
  float scale = marker->rect() ? marker->rect()->scale() : 0;
  if (at.z <= 0 || scale <= 0) return;
  // Half a cube 30 pixels wide on screen at full beat gives 60 * 1.85 = 111 pixels, or 55.5 canvas
  // units at scale 2; the side never falls below 40 units.
  float side = std::max(std::fabs(edge.x - at.x) * 2 * (1.5f + 0.35f * beat), 40 * scale) / scale;
  engine::ui::place(*marker, engine::ui::at({0, 0}, {side, side}, {at.x / scale, at.y / scale}));
  if (auto* img = marker->get<engine::Image>()) img->color.a = 0.45f + 0.55f * beat;
}

void Hint::show_price(Offer o) {
  int free_left = std::max(0, free_hints - hints_had(world()));
  // shown_free_ starts at -1, which the clamped count can't equal, so the first call gets past
  // this.
  if (o == shown_offer_ && free_left == shown_free_) return;
  shown_offer_ = o;
  shown_free_ = free_left;
  auto* t = price.get();
  if (!t) return;
  const std::string n = std::to_string(cost);
  switch (o) {
    case Offer::free:
      t->text = in_language("Free (" + std::to_string(free_left) + " left)", "免费 " + std::to_string(free_left) + " 次");
      break;
    case Offer::video: t->text = in_language("Watch a video", "看视频"); break;
    case Offer::none: t->text.clear(); break;  // nothing to find: the button rests
    default: t->text = in_language(n + " coins", n + " 金币"); break;
  }
  // With too few coins the price stays readable but the button is off.
  if (auto* button = object().get<engine::Button>()) button->interactable = o != Offer::none && o != Offer::too_few;
}

void Hint::on_frame() {
  auto& w = world();
  float dt = w.time().delta;
  if (glide_left_ > 0) {
    glide_left_ = std::max(0.0f, glide_left_ - dt);
    // A touch on the view takes the pen back at once, where the glide has brought it.
    auto& in = w.input();
    auto* pen = w.find_first<game::PenController>();
    if (pen && in.pointer_down() && !w.ui().hit(w, in.pointer_position())) {
      w.tweens().move_to(pen->object(), pen->object().position(), 0);
      glide_left_ = 0;
    }
  }
  // Either test is enough: if the cube is gone with time left, pulse() must still run once to hide
  // the ring.
  if (pulse_left_ > 0 || pulsing_) pulse(w.time().real_delta);
  auto* gm = game::gamemanager::instance.get();
  int held = gm ? gm->getcoin() : 0;
  // What the next hint costs changes only with these; finding its cube means looking at them all.
  auto* pen = w.find_first<game::PenController>();
  auto* spawn = w.find_with_tag("spawn");
  auto* ad = ads::ADManager::_instance.get();
  State now{spawn ? spawn->id() : engine::ObjectId{}, w.find_all_with_tag("mygem").size(), pen ? pen->activeNumber : "",
            held, hints_had(w), pen && pen->winlvl, w.find("LevelsPanel") != nullptr, ad ? ad->ggtype : 0};
  // state_ starts with a gem count of size_t(-1), so the first frame differs and sets the price.
  if (!(now == state_)) {
    state_ = now;
    show_price(offer());
  }
  if (held != shown_coins_) {
    shown_coins_ = held;
    if (auto* t = coins.get()) t->text = std::to_string(held);
  }
}

}  // namespace helps
