/*
 * Returns a copy of the Chinese text for language type 1, otherwise the English, also when either
 * manager is missing.
 */
#include "helps/in_language.h"

#include "ads/ADManager.h"
#include "i18n/LanguageManager.h"

namespace helps {

std::string in_language(std::string_view english, std::string_view chinese) {
  if (!i18n::LanguageManager::_instance || !ads::ADManager::_instance) return std::string(english);
  return std::string(i18n::LanguageManager::getLanguageType() == 1 ? chinese : english);
}

}  // namespace helps
