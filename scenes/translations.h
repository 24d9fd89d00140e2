#pragma once
// Our own Chinese for the game scene's English texts that the language table lacks, by object
// path under the game canvas, and the few texts the game writes while it runs.
#include <span>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/world.h"

namespace scenes {

struct Translation {
  std::string_view path;     // under "Canvas"
  std::string_view english;  // the text the screen builder writes
  std::string_view chinese;
  bool fallback = false;     // not always there (a caption drawn when its picture is missing, the size
                             // dialog where pictures can be dropped): missing is no fault
};

// Every translated text of the game scene.
std::span<const Translation> translations();

// Puts an ItemTransalte with its Chinese text on each object of translations() under `canvas`;
// logs the paths that are missing (fallbacks excepted).
void attach_translations(engine::World& w, engine::SceneObject& canvas);

}  // namespace scenes
