/*
 * Each enabling arms a 0.01 s timer for iv, which hides the object only if a manager is live and
 * its ggtype is 0.
 */
#include "ads/ADGGType.h"

#include "ads/ADManager.h"
#include "engine/object.h"

namespace ads {

std::span<const engine::Method> ADGGType::methods() const {
  static const engine::Method table[] = {engine::Method("iv", &ADGGType::iv)};
  return table;
}

void ADGGType::on_enable() { invoke("iv", 0.01f); }

void ADGGType::iv() {
  if (ADManager* ad = ADManager::_instance.get(); ad && ad->ggtype == 0) object().set_active(false);
}

}  // namespace ads
