/*
 * Tests for decimal digits, answering ASCII directly and asking the page's script about code
 * points up to 0x10ffff.
 */
#include "platform/web/browser_characters.h"

#include <cstdint>

extern "C" int cpweb_is_decimal_digit(uint32_t cp);

namespace platform {

bool BrowserCharacters::is_decimal_digit(char32_t cp) const {
  if (cp < 0x80) return cp >= '0' && cp <= '9';
  return cp <= 0x10ffff && cpweb_is_decimal_digit(uint32_t(cp)) != 0;
}

}  // namespace platform
