/*
 * Adds each enabling to one total shared by all components, then runs iv directly or by timer.
 */
#include "ads/InertEnable.h"

#include "ads/ADManager.h"
#include "engine/object.h"
#include "engine/world.h"

namespace ads {

int32_t InertEnable::intime = 0;

std::span<const engine::Method> InertEnable::methods() const {
  static const engine::Method table[] = {engine::Method("iv", &InertEnable::iv)};
  return table;
}

void InertEnable::on_enable() {
  ++intime;
  if (isdelay) {
    invoke("iv", 0.01f);
  } else {
    iv();
  }
}

void InertEnable::iv() {
  world().log().write(object().name() + "==onenable" + std::to_string(intime));
  ADManager* ad = ADManager::_instance.get();
  // With startAdtime 3, the first two activations are only logged and the third asks. The manager
  // may still refuse because of its cooldown.
  if (ad && intime >= ad->startAdtime) ad->showInsert();
}

}  // namespace ads
