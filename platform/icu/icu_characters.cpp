/*
 * Asks ICU's u_isdigit, answering false for values above U+10FFFF.
 */
#include "platform/icu/icu_characters.h"

#include <unicode/uchar.h>

namespace platform {

bool IcuCharacters::is_decimal_digit(char32_t cp) const { return cp <= 0x10ffff && u_isdigit(UChar32(cp)); }

}  // namespace platform
