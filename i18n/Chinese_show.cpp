/*
 * Compares the current language with the one its object belongs to and switches the object on or
 * off. The language query throws without the language and ad managers, so both must exist before
 * this object starts or is enabled.
 */
#include "i18n/Chinese_show.h"

#include "engine/object.h"
#include "i18n/LanguageManager.h"

namespace i18n {

void Chinese_show::on_start() { showorhide(); }

void Chinese_show::on_enable() { showorhide(); }

void Chinese_show::showorhide() {
  // Type 1 is Chinese; with type 2 a chinese_show object goes off and an english_show one goes on.
  const bool chinese = LanguageManager::getLanguageType() == 1;
  if (chinaShow == showType::chinese_show) object().set_active(chinese);
  if (chinaShow == showType::english_show) object().set_active(!chinese);
}

}  // namespace i18n
