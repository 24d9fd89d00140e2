/*
 * On an Escape press, walks the canvas's children from last to first and runs the on_escape
 * callback of the first live, active one that has it.
 */
#include "platform/desktop_host/overlay_escape.h"

#include "engine/keys.h"
#include "engine/object.h"
#include "engine/world.h"
#include "platform/desktop_host/overlay_timer.h"

namespace platform {

void OverlayEscape::on_frame() {
  if (!world().input().key_down(engine::kKeyEscape)) return;
  engine::SceneObject& root = object();
  for (size_t i = root.child_count(); i-- > 0;) {
    engine::SceneObject* overlay = root.child(i);
    if (overlay->destroy_pending() || !overlay->active_self()) continue;
    OverlayTimer* timer = overlay->get<OverlayTimer>();
    if (!timer || !timer->on_escape) continue;
    // Called through a copy, so replacing the timer's callback meanwhile is harmless.
    auto close = timer->on_escape;
    close();
    return;
  }
}

}  // namespace platform
