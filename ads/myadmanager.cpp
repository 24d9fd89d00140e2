/*
 * Counts three timers down each frame and asks the ad manager for a showing when one runs out. The
 * icon timer reloads itself, while the two insert timers stay at or below zero until other code
 * sets them again.
 */
#include "ads/myadmanager.h"

#include "ads/ADManager.h"
#include "engine/world.h"

namespace ads {

engine::Ref<myadmanager> myadmanager::_instance;

std::span<const engine::Method> myadmanager::methods() const {
  static const engine::Method table[] = {engine::Method("text", &myadmanager::text)};
  return table;
}

void myadmanager::on_create() {
  if (!_instance) _instance = this;
}

void myadmanager::on_start() { invoke("text", 2.5f); }

void myadmanager::text() {
  ADManager* ad = ADManager::_instance.get();
  if (!ad || !ad->hasMore) return;
  icontime = icontimecd;
  ad->showNative(x, y, s);
}

void myadmanager::on_frame() {
  const engine::Time& t = world().time();
  ADManager* ad = ADManager::_instance.get();
  if (icontime > 0) {
    icontime -= t.real_delta;
    if (icontime <= 0) {
      if (ad) ad->showNative(x, y, s);
      icontime = icontimecd;
    }
  }
  // An insert countdown that ends while ad is null is spent without a request, whereas the icon
  // timer above reloads either way.
  if (insertdelay > 0) {
    insertdelay -= t.delta;
    if (insertdelay <= 0 && ad) {
      ad->showInsert();
      world().log().write("===================");
    }
  }
  if (insertdelay1 > 0) {
    insertdelay1 -= t.real_delta;
    if (insertdelay1 <= 0 && ad) {
      ad->showInsert();
      world().log().write("===================");
    }
  }
}

}  // namespace ads
