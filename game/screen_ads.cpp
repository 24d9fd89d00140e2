/*
 * Hands a countdown value to the ad manager; when CUBEPAINT_HAVE_ADS is zero or undefined, the
 * function compiles to an empty body.
 */
#include "game/screen_ads.h"

#if CUBEPAINT_HAVE_ADS
#include "ads/myadmanager.h"
#endif

namespace game {

void arm_insert_delay() {
#if CUBEPAINT_HAVE_ADS
  if (auto* m = ads::myadmanager::_instance.get()) m->insertdelay = 0.5f;
#endif
}

}  // namespace game
