/*
 * Each enabling raises a counter shared by all instances, then takes one of three routes; only
 * those through iv compare that counter with startAdtime.
 */
#include "ads/showinertad.h"

#include "ads/ADManager.h"
#include "ads/myadmanager.h"
#include "engine/object.h"
#include "engine/world.h"

namespace ads {

int32_t showinertad::intime = 0;

std::span<const engine::Method> showinertad::methods() const {
  static const engine::Method table[] = {engine::Method("iv", &showinertad::iv)};
  return table;
}

void showinertad::on_enable() {
  ++intime;
  if (!isdelay) {
    iv();
  } else if (istime) {
    if (myadmanager* m = myadmanager::_instance.get()) m->insertdelay1 = incd;
  } else {
    invoke("iv", incd);
  }
}

void showinertad::iv() {
  world().log().write(object().name() + "==onenable" + std::to_string(intime));
  ADManager* ad = ADManager::_instance.get();
  // The counter is read when iv runs, so enablings during the delay count too.
  if (ad && intime >= ad->startAdtime) ad->showInsert();
}

}  // namespace ads
