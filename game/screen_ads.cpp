/*
 * Sets the ad driver's insert delay to half a second when one exists.
 */
#include "game/screen_ads.h"

#include "ads/myadmanager.h"

namespace game {

void arm_insert_delay() {
  if (auto* m = ads::myadmanager::_instance.get()) m->insertdelay = 0.5f;
}

}  // namespace game
