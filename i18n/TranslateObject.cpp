/*
 * Runs one translation pass at start; the language and ad managers must exist by then, or it
 * throws.
 */
#include "i18n/TranslateObject.h"

#include "i18n/LanguageManager.h"

namespace i18n {

void TranslateObject::on_start() { LanguageManager::shared().changeTextPart(object()); }

}  // namespace i18n
