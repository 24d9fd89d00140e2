/*
 * Turns the painted state of the scene's cubes into highlights, swatch counts and a progress bar,
 * working only on frames where something moved. on_frame() takes a snapshot of the scene and
 * leaves if it equals last_. Otherwise it goes through labels_, the cubes grouped by label with
 * the number left in each: gather() rebuilds it for a new level, refresh() recounts one label,
 * recount_all() corrects the rest. The swatches and the bar are drawn last because both read those
 * counts.
 */
#include "helps/paint_helps.h"

#include <cmath>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/boxgrid.h"
#include "helps/in_language.h"

namespace helps {

namespace {

constexpr float kHighlight = 1;

// A cube's label sits on its first child. The pointer leads into that component, so gather()
// copies the text as its key at once.
const std::string* label_of(const engine::SceneObject& cube) {
  auto* face = cube.child(0);
  auto* label = face ? face->get<engine::Label3D>() : nullptr;
  return label ? &label->text : nullptr;
}

void set_text(engine::SceneObject* o, const std::string& s, engine::Color c) {
  auto* t = o ? o->get<engine::Text>() : nullptr;
  if (!t) return;
  if (t->text != s) t->text = s;
  if (t->color != c) t->color = c;
}

void show(engine::SceneObject* o, bool on) {
  if (o && o->active_self() != on) o->set_active(on);
}

}  // namespace

void PaintHelps::on_frame() {
  auto& w = world();
  auto* spawn = w.find_with_tag("spawn");
  auto* pen = w.find_first<game::PenController>();
  const auto& cubes = w.find_all_with_tag("box");
  size_t gems = w.find_all_with_tag("mygem").size();
  auto* swatches = palette.get();
  State now{spawn ? spawn->id() : engine::ObjectId{}, cubes.size(), gems, pen ? pen->activeNumber : std::string(),
            swatches ? swatches->child_count() : 0, pen && pen->winlvl};
  // last_ starts with a cube count of size_t(-1), so the first frame never matches it and
  // everything is drawn once.
  if (now == last_) return;
  // A new level: sort its cubes by label once. Later changes recount only what can have moved.
  if (now.builder != last_.builder || now.cubes != last_.cubes) gather(cubes);
  // The pen paints only the active label, so that and the one active before are all that can
  // have changed; anything else (a painting of another kind) shows as a shortfall and a recount.
  if (now.active != last_.active) refresh(last_.active, false);
  // Done even when the active label is the same, since a change in the gem count alone can mean
  // its cubes were painted.
  refresh(now.active, true);
  // Fewer gems than before: a picture started over.
  if (painted() < gems || (gems < last_.gems && now.builder == last_.builder)) recount_all();
  // Stored only now: the comparisons above need the values of the snapshot before.
  last_ = now;
  show_swatches(swatches, now.active);
  show_progress(now.cubes);
}

void PaintHelps::gather(const engine::ObjectList& cubes) {
  labels_.clear();
  for (const auto& ref : cubes) {
    auto* cube = ref.get();
    const std::string* label = cube ? label_of(*cube) : nullptr;
    auto* box = cube ? cube->get<game::boxgrid>() : nullptr;
    if (label && box) labels_[*label].cubes.push_back({box, cube->get<engine::MeshRenderer>()});
  }
  recount_all();
}

// Counts the label's unpainted cubes and sets their highlight (`on`) or clears it.
void PaintHelps::refresh(const std::string& label, bool on) {
  auto it = labels_.find(label);
  if (it == labels_.end()) return;
  int left = 0;
  for (const Cube& c : it->second.cubes) {
    auto* b = c.box.get();
    // A cube whose box is gone is not open, so it is not among those left and painted() counts it
    // as painted.
    bool open = b && !b->vide;
    left += open;
    float want = on && open ? kHighlight : 0;
    if (auto* r = c.look.get(); r && r->highlight != want) r->highlight = want;
  }
  it->second.left = left;
}

void PaintHelps::recount_all() {
  for (auto& [label, entry] : labels_) {
    int left = 0;
    for (const Cube& c : entry.cubes)
      if (auto* b = c.box.get(); b && !b->vide) ++left;
    entry.left = left;
  }
}

size_t PaintHelps::painted() const {
  size_t n = 0;
  for (const auto& [label, entry] : labels_) n += entry.cubes.size() - size_t(entry.left);
  return n;
}

void PaintHelps::show_swatches(engine::SceneObject* swatches, const std::string& active) {
  for (size_t i = 0; swatches && i < swatches->child_count(); ++i) {
    engine::SceneObject* s = swatches->child(i);
    auto* text = s->child(0) ? s->child(0)->get<engine::Text>() : nullptr;
    auto* image = s->get<engine::Image>();
    if (!text || !image) continue;
    auto it = labels_.find(text->text);
    // A swatch whose label no cube carries has 0 left, and so shows the tick.
    int remaining = it == labels_.end() ? 0 : it->second.left;
    engine::Color ink = ink_on(image->color);
    set_text(s->child(0), text->text, ink);
    set_text(s->find("Count"), remaining > 0 ? std::to_string(remaining) : std::string(),
             {ink.r, ink.g, ink.b, 0.8f});
    show(s->find("Done"), remaining == 0);
    show(s->find("Selected"), text->text == active);
  }
}

void PaintHelps::show_progress(size_t cubes) {
  auto* p = progress.get();
  if (!p) return;
  float share = cubes == 0 ? 0 : float(painted()) / float(cubes);
  if (auto* fill = p->find("Track/Fill"))
    if (auto* r = fill->rect(); r && r->anchor_max.x != share) r->anchor_max = {share, 1};
  // Floored, so 199 of 200 cubes reads 99%, not 100%.
  const std::string percent = std::to_string(int(std::floor(share * 100))) + "%";
  set_text(p->find("Label"), in_language(percent + " painted", "已涂 " + percent), caption);
}

engine::Color PaintHelps::ink_on(engine::Color c) const {
  // Full green weighs 0.587, under the limit, and takes the light ink; yellow at 0.886 takes the
  // dark one.
  float light = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return light < 0.62f ? light_ink : dark_ink;
}

}  // namespace helps
