/*
 * At start the button is hidden if any one of three manager flags rules it out; clicks go to the
 * manager's more(). Without a manager the button keeps its scene state and clicks do nothing.
 */
#include "ads/MoreScript.h"

#include "ads/ADManager.h"
#include "engine/object.h"

namespace ads {

std::span<const engine::Method> MoreScript::methods() const {
  static const engine::Method table[] = {engine::Method("clickMore", &MoreScript::clickMore)};
  return table;
}

void MoreScript::on_start() {
  ADManager* ad = ADManager::_instance.get();
  if (!ad) return;
  if (!ad->isGuoNei) object().set_active(false);
  if (!ad->hasMore) object().set_active(false);
  if (ad->isApplication) object().set_active(false);
}

void MoreScript::clickMore() {
  if (ADManager* ad = ADManager::_instance.get()) ad->more();
}

}  // namespace ads
