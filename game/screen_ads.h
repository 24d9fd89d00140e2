#pragma once
// The colouring game's reach into the screen ad driver, which may be absent from a build.

namespace game {

// Arms the screen ad driver's interstitial countdown at 0.5 s; nothing without a driver.
void arm_insert_delay();

}  // namespace game
