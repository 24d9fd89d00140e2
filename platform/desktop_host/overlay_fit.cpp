/*
 * Derives a card's size from its parent's rectangle, once when attached and then on every frame.
 */
#include "platform/desktop_host/overlay_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/ui.h"

namespace platform {

void OverlayFit::apply() {
  auto* rect = object().get<engine::RectElement>();
  auto* parent = object().parent();
  auto* room = parent ? parent->get<engine::RectElement>() : nullptr;
  if (!rect || !room) return;
  engine::Vec2 space = room->rect_size();
  if (!std::isfinite(space.x) || !std::isfinite(space.y)) return;
  // With a margin of 20 and most.x of 400, a parent 500 wide gives 400, one 300 wide gives 260,
  // and one 30 wide gives 0.
  engine::Vec2 size{std::clamp(space.x - 2 * margin, 0.0f, most.x), std::clamp(space.y - 2 * margin, 0.0f, most.y)};
  if (!(size == rect->size)) rect->size = size;
}

void fit_in_window(engine::SceneObject& card, engine::Vec2 most, float margin) {
  card.add<OverlayFit>([&](OverlayFit& f) {
    f.most = most;
    f.margin = margin;
  }).apply();
}

}  // namespace platform
