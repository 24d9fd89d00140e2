/*
 * Matches a stored token to a world by shared ownership, not address, so a new world reusing an
 * old address differs.
 */
#include "engine/run_static.h"

#include "engine/world.h"
#include "engine/world_internals.h"

namespace engine::detail {

bool same_run(const std::weak_ptr<World*>& run, World& world) {
  const WorldToken& token = world.internals().token;
  return !run.expired() && !run.owner_before(token) && !token.owner_before(run);
}

std::weak_ptr<World*> run_of(World& world) { return world.internals().token; }

}  // namespace engine::detail
