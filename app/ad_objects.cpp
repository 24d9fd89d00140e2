// Placeholder until the ad layer lands: the scenes build without ads.
#include "app/ad_objects.h"

namespace app {

void build_ad_manager(engine::World&, const Options&) {}
void build_game_ad_objects(engine::World&, const Options&, const GameSceneParts&) {}

}  // namespace app
