#pragma once
// engine::CharacterClasses from the browser's own Unicode tables (js/page.js).
#include "engine/services.h"

namespace platform {

class BrowserCharacters : public engine::CharacterClasses {
 public:
  bool is_decimal_digit(char32_t cp) const override;
};

}  // namespace platform
