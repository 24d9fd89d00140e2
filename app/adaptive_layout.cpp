/*
 * Converts the window size to canvas units and feeds it to a layout callback, which can position
 * elements through place. PixelHeight divides by the same scale to hold a fixed pixel height.
 */
#include "app/adaptive_layout.h"

#include <exception>

#include "engine/ui.h"
#include "engine/world.h"

namespace app {

engine::Vec2 canvas_units(const engine::SceneObject& o) {
  const auto& s = o.world().screen();
  float scale = o.rect() ? o.rect()->scale() : 1;
  // Written as a negation so that NaN is replaced too; scale <= 0 would let it through.
  if (!(scale > 0)) scale = 1;
  return {float(s.width) / scale, float(s.height) / scale};
}

void place(engine::SceneObject& o, const Placement& p) {
  auto* r = o.rect();
  if (!r) return;
  if (r->anchor_min != p.anchor_min) r->anchor_min = p.anchor_min;
  if (r->anchor_max != p.anchor_max) r->anchor_max = p.anchor_max;
  if (r->size != p.size) r->size = p.size;
  if (r->pivot != p.pivot) r->pivot = p.pivot;
  engine::Vec3 local = o.local_position();
  // Depth is carried over, since a Placement only describes x and y.
  engine::Vec3 want{p.offset.x, p.offset.y, local.z};
  if (local != want) o.set_local_position(want);
}

void AdaptiveLayout::run() {
  if (arrange) arrange(object(), canvas_units(object()));
}

void PixelHeight::apply() {
  auto* r = object().rect();
  if (!r) return;
  float s = r->scale() > 0 ? r->scale() : 1;
  if (r->size.y != pixels / s) r->size.y = pixels / s;
}

}  // namespace app
