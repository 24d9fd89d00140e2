/*
 * Each enabling raises a run-wide counter before iv compares it with startAdtime: without delay
 * and with startAdtime 3, the first two only log and later ones call showInsert, whose own gates
 * may still refuse.
 */
#include "ads/InertEnable.h"

#include "ads/ADManager.h"
#include "engine/object.h"
#include "engine/world.h"

namespace ads {

engine::RunStatic<int32_t> InertEnable::intime{0};

std::span<const engine::Method> InertEnable::methods() const {
  static const engine::Method table[] = {engine::Method("iv", &InertEnable::iv)};
  return table;
}

void InertEnable::on_enable() {
  ++intime.get(world());
  if (isdelay) {
    invoke("iv", 0.01f);
  } else {
    iv();
  }
}

void InertEnable::iv() {
  // Read when iv runs, so a delayed call also counts enablings that happened during the delay.
  const int32_t count = intime.get(world());
  world().log().write(object().name() + "==onenable" + std::to_string(count));
  ADManager* ad = ADManager::_instance.get();
  if (ad && count >= ad->startAdtime) ad->showInsert();
}

}  // namespace ads
