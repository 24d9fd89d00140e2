// Ui's model: the UI in draw order with rectangles, clips and pointer targets, made again only
// when something it was made from changed. Drawing and the hit test read the same entries, so
// what is seen is what takes the pointer.
#include <algorithm>
#include <typeinfo>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

namespace {

const RectElement* rect_of(const SceneObject& o) { return o.rect() ? o.rect() : o.get<RectElement>(); }

bool has_canvas_above(const SceneObject& o) {
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (p->get<Canvas>()) return true;
  return false;
}

Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool takes_pointer(const UiEntry& e) {
  return (e.image && e.image->enabled() && e.image->raycast_target) ||
         (e.raw_image && e.raw_image->enabled() && e.raw_image->raycast_target) ||
         (e.text && e.text->enabled() && e.text->raycast_target);
}

}  // namespace

bool Ui::current(World& world) const {
  const Model& m = model_;
  if (m.structure != world.structure_version() || m.width != world.screen().width ||
      m.height != world.screen().height)
    return false;
  // A move anywhere under a canvas changes its placement version; its fields set the scale.
  for (const Model::Root& r : m.roots) {
    const Canvas& c = *r.canvas;
    if (c.object().placement_version() != r.placement || c.sort_order != r.sort_order ||
        !(c.reference_resolution == r.reference_resolution) || !(c.match == r.match))
      return false;
  }
  // Rectangle fields and pointer flags are plain fields: compared, as nothing tells of a change.
  for (size_t i = 0; i < m.entries.size(); ++i) {
    const UiEntry& e = m.entries[i];
    if (e.rect && !(Shape{e.rect->anchor_min, e.rect->anchor_max, e.rect->pivot, e.rect->size} == m.shapes[i]))
      return false;
    if (takes_pointer(e) != e.target) return false;
  }
  for (size_t i = 0; i < m.clippers.size(); ++i)
    if (m.clippers[i]->clip != m.clipping[i]) return false;
  return true;
}

void Ui::rebuild(World& world) const {
  Model& m = model_;
  ++m.rebuilds;
  m.entries.clear();
  m.shapes.clear();
  m.clippers.clear();
  m.clipping.clear();
  m.roots.clear();
  m.structure = world.structure_version();
  m.width = world.screen().width;
  m.height = world.screen().height;

  std::vector<const Canvas*> canvases;
  for (Component* c : world.components_of(typeid(Canvas))) {
    if (!c->active_and_enabled() || has_canvas_above(c->object())) continue;
    canvases.push_back(static_cast<const Canvas*>(c));
  }
  // components_of lists in creation order, which the stable sort keeps among equal orders.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });

  struct Visit {
    SceneObject* object;
    bool clipped;
    Rect clip;
  };
  std::vector<Visit> stack;
  for (const Canvas* canvas : canvases) {
    m.roots.push_back({canvas, canvas->sort_order, canvas->reference_resolution, canvas->match,
                       canvas->object().placement_version()});
    const float scale = canvas->scale_factor();
    stack.push_back({&canvas->object(), false, {}});
    while (!stack.empty()) {
      Visit v = stack.back();
      stack.pop_back();
      SceneObject& o = *v.object;
      UiEntry e;
      e.object = &o;
      e.rect = rect_of(o);
      e.image = o.get<Image>();
      e.raw_image = o.get<RawImage>();
      e.text = o.get<Text>();
      if (e.rect) e.screen = e.rect->screen_rect();
      e.scale = scale;
      e.clipped = v.clipped;
      e.clip = v.clip;
      e.target = takes_pointer(e);
      m.entries.push_back(e);
      m.shapes.push_back(e.rect ? Shape{e.rect->anchor_min, e.rect->anchor_max, e.rect->pivot, e.rect->size} : Shape{});
      // A clipping scroll area hides its children outside its rectangle, when drawn and when hit.
      Visit child{nullptr, v.clipped, v.clip};
      if (const auto* scroll = o.get<ScrollContent>(); scroll && scroll->enabled()) {
        m.clippers.push_back(scroll);
        m.clipping.push_back(scroll->clip);
        if (scroll->clip && e.rect) {
          child.clip = v.clipped ? intersect(v.clip, e.screen) : e.screen;
          child.clipped = true;
        }
      }
      for (size_t i = o.child_count(); i-- > 0;) {
        SceneObject* ch = o.child(i);
        if (!ch->active_self()) continue;
        child.object = ch;
        stack.push_back(child);
      }
    }
  }
}

void Ui::let_go() const {
  uint64_t rebuilds = model_.rebuilds;
  model_ = {};
  model_.rebuilds = rebuilds;
}

void Ui::each_held(const std::function<void(const SceneObject&)>& held) const {
  for (const UiEntry& e : model_.entries) held(*e.object);
}

const std::vector<UiEntry>& Ui::entries(World& world) const {
  if (!current(world)) rebuild(world);
  return model_.entries;
}

std::vector<SceneObject*> Ui::draw_order(World& world) const {
  std::vector<SceneObject*> out;
  for (const UiEntry& e : entries(world)) out.push_back(e.object);
  return out;
}

SceneObject* Ui::hit(World& world, Vec2 screen) const {
  const auto& all = entries(world);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const UiEntry& e = *it;
    if (!e.target || !e.rect || !e.screen.contains(screen)) continue;
    if (e.clipped && !e.clip.contains(screen)) continue;
    return e.object;
  }
  return nullptr;
}

}  // namespace engine
