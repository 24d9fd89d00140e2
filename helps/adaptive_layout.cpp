/*
 * Feeds canvas units to the layout callback and converts pixel heights into them.
 */
#include "helps/adaptive_layout.h"

#include <exception>

#include "engine/ui.h"
#include "engine/world.h"

namespace helps {

void AdaptiveLayout::run() {
  if (arrange) arrange(object(), engine::ui::canvas_units(object()));
}

void PixelHeight::apply() {
  auto* r = object().rect();
  if (!r) return;
  // A scale of zero or less counts as 1; 200 pixels at scale 2 give 100 units.
  float s = r->scale() > 0 ? r->scale() : 1;
  if (r->size.y != pixels / s) r->size.y = pixels / s;
}

}  // namespace helps
