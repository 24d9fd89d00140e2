/*
 * Walks every live root's tree depth first into one JSON array, then hands the text to a file
 * replacement. What the whole walk shares, the camera matrix and the UI draw order, is gathered
 * once into a Dumper before the first object is visited. Each object becomes one flat entry, and
 * whether it has a UI rectangle decides which set of fields it gets. Engine coordinates have y
 * growing upward and are flipped to a top-left origin only as they are written.
 */
#include "drive/scene_dump.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "drive/output_file.h"
#include "engine/object.h"
#include "engine/printable.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui.h"

namespace drive {

namespace {

using nlohmann::json;

// Window pixels, origin top-left, rounded to a tenth so dumps diff cleanly.
float tenth(float v) { return std::round(v * 10) / 10; }

// The top edge is r.y + r.height because y grows upward: on a screen 600 high, y 100 with height
// 50 gives a top of 450.
json top_left(const engine::Rect& r, float screen_h) {
  return json::array({tenth(r.x), tenth(screen_h - (r.y + r.height)), tenth(r.width), tenth(r.height)});
}

// Intersects the rectangles of all enabled clipping scroll areas above `o`; `o` itself is not
// considered. No value means nothing clips, which differs from an empty rectangle.
std::optional<engine::Rect> clip_of(const engine::SceneObject& o) {
  std::optional<engine::Rect> clip;
  for (const engine::SceneObject* p = o.parent(); p; p = p->parent()) {
    const auto* s = p->get<engine::ScrollContent>();
    if (!s || !s->enabled() || !s->clip || !p->rect()) continue;
    engine::Rect r = p->rect()->screen_rect();
    if (!clip) {
      clip = r;
      continue;
    }
    float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
    float x1 = std::min(clip->x + clip->width, r.x + r.width), y1 = std::min(clip->y + clip->height, r.y + r.height);
    // Areas that don't meet would give a negative size: x spans 0..100 and 150..200 give x0 150
    // and x1 100, so the width becomes 0, not -50.
    clip = engine::Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  return clip;
}

// Strict comparisons, so rectangles that merely share an edge don't overlap: spans 0..100 and
// 100..150 fail on 100 < 100.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool takes_pointer(const engine::SceneObject& o) {
  if (auto* i = o.get<engine::Image>(); i && i->enabled() && i->raycast_target) return true;
  if (auto* r = o.get<engine::RawImage>(); r && r->enabled() && r->raycast_target) return true;
  if (auto* t = o.get<engine::Text>(); t && t->enabled() && t->raycast_target) return true;
  return false;
}

struct Dumper {
  engine::World& world;
  json& out;
  float screen_h;
  engine::Camera* camera;
  engine::Mat4 view_projection;  // the camera's, taken once: thousands of cubes go through it
  // Filled before the walk; an object missing from it gets no "draw" field.
  std::unordered_map<const engine::SceneObject*, int> draw_index;

  void ui_fields(const engine::SceneObject& o, json& j) {
    const engine::RectElement& r = *o.rect();
    engine::Rect rect = r.screen_rect();
    j["rect"] = top_left(rect, screen_h);
    auto clip = clip_of(o);
    if (clip) j["clip"] = top_left(*clip, screen_h);
    // Tests scroll clipping only: an active element outside the window, with no scroll area above
    // it, still counts as visible.
    j["visible"] = o.active_in_hierarchy() && (!clip || overlaps(*clip, rect));
    if (auto it = draw_index.find(&o); it != draw_index.end()) j["draw"] = it->second;
    if (takes_pointer(o)) j["blocks"] = true;
    if (auto* img = o.get<engine::Image>(); img && img->enabled()) {
      j["image"] = json::array({img->color.r, img->color.g, img->color.b, img->color.a});
      if (img->sprite) j["sprite"] = img->sprite->name;
    }
    if (auto* b = o.get<engine::Button>(); b && b->enabled() && b->interactable) j["button"] = true;
    if (auto* t = o.get<engine::Text>(); t && t->enabled()) {
      j["text"] = t->text;
      // Font size times the element's scale, rounded and held to 4..512: size 20 at scale 1.5
      // gives 30, size 2 at scale 1 gives 4. The same value goes into the measurement below.
      int px = std::clamp(int(std::lround(float(t->font_size) * r.scale())), 4, 512);
      j["font_px"] = px;
      std::string font = t->font ? t->font->path : std::string();
      engine::TextExtent e = world.text_measure().measure(font, px, t->text, rect.width);
      j["text_size"] = json::array({tenth(e.width), tenth(e.height)});
    }
  }

  void world_fields(const engine::SceneObject& o, json& j) {
    engine::Vec3 p = o.position();
    j["world"] = json::array({p.x, p.y, p.z});
    if (!camera) return;
    // As Camera::world_to_screen does it; w is the distance along the view axis.
    const engine::Mat4& m = view_projection;
    float x = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
    float y = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
    float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
    // Written as a negation so that a NaN w also leaves here, before the divisions.
    if (!(w > 0)) return;
    const auto& s = world.screen();
    // Maps -1..1 to the window: x / w = 0.5 on a width of 800 gives 1.5 * 0.5 * 800 = 600.
    float sx = (x / w + 1) * 0.5f * float(s.width), sy = (y / w + 1) * 0.5f * float(s.height);
    // A tiny w can overflow the division, and JSON has no infinity, so the field is left out.
    if (std::isfinite(sx) && std::isfinite(sy)) j["screen"] = json::array({tenth(sx), tenth(screen_h - sy)});
  }

  void walk(const engine::SceneObject& o, const std::string& parent_path) {
    std::string path = parent_path.empty() ? o.name() : parent_path + "/" + o.name();
    json j;
    j["path"] = path;
    j["active"] = o.active_in_hierarchy();
    j["tag"] = o.tag();
    if (o.rect()) ui_fields(o, j);
    else world_fields(o, j);
    // Pushed before the children are visited, which is what puts a parent ahead of its subtree.
    out.push_back(std::move(j));
    for (size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i), path);
  }
};

}  // namespace

nlohmann::json scene_dump(engine::World& world, double t) {
  const auto& screen = world.screen();
  json objects = json::array();
  engine::Camera* camera = world.main_camera();
  Dumper d{world, objects, float(screen.height), camera, camera ? camera->projection() * camera->view() : engine::Mat4{}, {}};
  auto order = world.ui().draw_order(world);
  for (size_t i = 0; i < order.size(); ++i) d.draw_index[order[i]] = int(i);
  for (engine::SceneObject* root : world.roots())
    if (root && !root->destroy_pending()) d.walk(*root, "");
  // Dumper writes through a reference to `objects`, so it may be moved out only after the last
  // walk.
  return json{{"t", t}, {"screen", json::array({screen.width, screen.height})}, {"objects", std::move(objects)}};
}

std::string scene_dump_text(engine::World& world, double t) {
  // Texts from outside are made valid where they enter; should one slip through, its bad bytes
  // become U+FFFD here rather than stopping the run.
  return scene_dump(world, t).dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

bool write_scene_dump(engine::World& world, double t, const std::string& path) {
  std::string error = replace_file(path, scene_dump_text(world, t));
  if (error.empty()) return true;
  // The error text starts with its verb ("is a folder, not a file"), hence the "it" before it.
  world.log().write("scene dump '" + engine::printable(path) + "' not written: it " + error, engine::Severity::warning);
  return false;
}

}  // namespace drive
