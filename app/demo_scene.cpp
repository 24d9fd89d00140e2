#include "app/scenes.h"

namespace app {

void build_demo_scene(engine::World& world, const Options&) { world.log().write("scene not built yet"); }

}  // namespace app
