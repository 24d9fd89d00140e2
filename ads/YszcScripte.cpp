/*
 * Hides its button at start when the live manager is outside the domestic region. Despite its
 * name, clickMore calls yizc and not the more-games page.
 */
#include "ads/YszcScripte.h"

#include "ads/ADManager.h"
#include "engine/object.h"

namespace ads {

std::span<const engine::Method> YszcScripte::methods() const {
  static const engine::Method table[] = {engine::Method("clickMore", &YszcScripte::clickMore)};
  return table;
}

void YszcScripte::on_start() {
  ADManager* ad = ADManager::_instance.get();
  if (ad && !ad->isGuoNei) object().set_active(false);
}

void YszcScripte::clickMore() {
  if (ADManager* ad = ADManager::_instance.get()) ad->yizc();
}

}  // namespace ads
