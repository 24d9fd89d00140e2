/*
 * Writes one log line per world corner of its rectangle, or a single notice if it has none.
 */
#include "ads/NewBehaviourScript.h"

#include <cstdio>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace ads {

void NewBehaviourScript::on_start() {
  engine::RectElement* r = object().rect();
  if (!r) {
    world().log().write("NewBehaviourScript on '" + object().name() + "': no UI rectangle to report");
    return;
  }
  for (const engine::Vec3& c : r->world_corners()) {
    char buf[96];
    // Output beyond 95 characters is cut off, so huge coordinates cannot overrun the buffer.
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", double(c.x), double(c.y), double(c.z));
    world().log().write(buf);
  }
}

}  // namespace ads
