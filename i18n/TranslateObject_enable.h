#pragma once
// Translates its own object's subtree each time it is enabled, so a panel shown again is
// translated again (a repeated pass changes nothing the first one changed). Its object must carry
// a text widget, whose text is logged first.
#include "engine/component.h"

namespace i18n {

class TranslateObject_enable : public engine::ComponentOf<TranslateObject_enable> {
 public:
  void on_enable() override;
  // Logs the object's text and runs a translation pass over the object.
  void changetext();
};

}  // namespace i18n
