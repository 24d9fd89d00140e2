#pragma once
// The scene as JSON, for tests and debugging: {"t": T, "screen": [W, H], "objects": [...]}, every
// object in scene order (roots in creation order, the kept set included, each tree depth first).
//
// Per object: "path" (names from the root joined by "/"), "active" (in the hierarchy), "tag".
// UI elements add "rect" [left, top, width, height] in window pixels with the origin top-left,
// "visible" (active and not clipped away by a scroll area), "clip" (the scroll area's rectangle,
// when one clips it), "draw" (place in the UI draw order, later is on top), "blocks" (takes the
// pointer), "image" [r, g, b, a] and "sprite" (name) for images, "button" (true when clickable),
// and for texts "text", "font_px" and "text_size" [width, height] as measured at the rect's width.
// Other objects add "world" [x, y, z] and "screen" [x, y] (window pixels, origin top-left) of
// their position through the main camera, left out when the point is behind it.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/world.h"

namespace drive {

// The dump of `world` as it stands, stamped with time `t`.
nlohmann::json scene_dump(engine::World& world, double t);
// The dump as the file holds it: indented JSON, always valid UTF-8, and a final line break.
std::string scene_dump_text(engine::World& world, double t);
// Replaces the file at `path` with scene_dump_text(world, t) (a temporary file beside it, then a
// rename); false, the file left as it was, and a warning in the log naming why when it can't.
bool write_scene_dump(engine::World& world, double t, const std::string& path);

}  // namespace drive
