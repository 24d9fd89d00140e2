/*
 * Switches its object on for Chinese and off otherwise, with hasshow carrying the cover's one-time
 * state across scene loads.
 */
#include "i18n/guoneishow.h"

#include "engine/object.h"
#include "i18n/LanguageManager.h"

namespace i18n {

engine::RunStatic<bool> guoneishow::hasshow{false};

void guoneishow::on_start() {
  engine::SceneObject* cover = loading.get();
  if (LanguageManager::getLanguageType() == 1) {
    object().set_active(true);
    // A missing cover does not use up the one showing. Once hasshow is set, the cover's active
    // state is left as the scene has it.
    if (cover && !hasshow.get(world())) {
      hasshow.set(world(), true);
      cover->set_active(true);
    }
  } else {
    object().set_active(false);
    // hasshow is not touched here, so a start in English leaves the cover's first showing still to
    // come.
    if (cover) cover->set_active(false);
  }
}

}  // namespace i18n
