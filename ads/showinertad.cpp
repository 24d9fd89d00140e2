/*
 * Each activation raises a shared counter and then takes one of three routes towards ADManager's
 * interstitial; on the istime route iv() is not run, only myadmanager's countdown is set.
 */
#include "ads/showinertad.h"

#include "ads/ADManager.h"
#include "ads/myadmanager.h"
#include "engine/object.h"
#include "engine/world.h"

namespace ads {

engine::RunStatic<int32_t> showinertad::intime{0};

std::span<const engine::Method> showinertad::methods() const {
  static const engine::Method table[] = {engine::Method("iv", &showinertad::iv)};
  return table;
}

void showinertad::on_enable() {
  ++intime.get(world());
  if (!isdelay) {
    iv();
  } else if (istime) {
    if (myadmanager* m = myadmanager::_instance.get()) m->insertdelay1 = incd;
  } else {
    invoke("iv", incd);
  }
}

void showinertad::iv() {
  // Read when iv() runs, so activations during a delay count too.
  const int32_t count = intime.get(world());
  world().log().write(object().name() + "==onenable" + std::to_string(count));
  ADManager* ad = ADManager::_instance.get();
  if (ad && count >= ad->startAdtime) ad->showInsert();
}

}  // namespace ads
