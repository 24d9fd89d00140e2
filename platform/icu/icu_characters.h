#pragma once
// engine::CharacterClasses from ICU's character database.
#include "engine/services.h"

namespace platform {

class IcuCharacters : public engine::CharacterClasses {
 public:
  bool is_decimal_digit(char32_t cp) const override;
};

}  // namespace platform
