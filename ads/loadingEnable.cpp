/*
 * Schedules a single delayed call by name at start, so the string given to invoke must match the
 * table entry.
 */
#include "ads/loadingEnable.h"

#include "engine/object.h"

namespace ads {

std::span<const engine::Method> loadingEnable::methods() const {
  static const engine::Method table[] = {engine::Method("dispear", &loadingEnable::dispear)};
  return table;
}

void loadingEnable::on_start() { invoke("dispear", 2.0f); }

void loadingEnable::dispear() { object().set_active(false); }

}  // namespace ads
