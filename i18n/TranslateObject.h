#pragma once
// Translates its own object's subtree once, before its first frame.
#include "engine/component.h"

namespace i18n {

class TranslateObject : public engine::ComponentOf<TranslateObject> {
 public:
  void on_start() override;
};

}  // namespace i18n
