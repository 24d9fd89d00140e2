/*
 * Logs its object's text and then hands the whole subtree to the language manager at each
 * enabling. The log shows the text as it was before that pass.
 */
#include "i18n/TranslateObject_enable.h"

#include <stdexcept>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "i18n/LanguageManager.h"

namespace i18n {

void TranslateObject_enable::on_enable() { changetext(); }

void TranslateObject_enable::changetext() {
  auto* text = object().get<engine::Text>();
  // Checked first, so an object without a text widget throws before anything is logged or
  // translated.
  if (!text) throw std::logic_error("TranslateObject_enable needs a text widget on its own object");
  world().log().write(text->text);
  LanguageManager::shared().changeTextPart(object());
}

}  // namespace i18n
