/*
 * Decides once whether the game runs in the language the scene is not written in, and if so puts
 * the component's own text and picture into whichever matching widgets its object has.
 */
#include "i18n/ItemTransalte.h"

#include "engine/object.h"
#include "engine/ui.h"
#include "i18n/LanguageManager.h"

namespace i18n {

void ItemTransalte::on_enable() {
  if (done_) return;
  // Set whether or not a swap follows, so a language change after the first enabling does not
  // reach this object.
  done_ = true;
  LanguageManager& manager = LanguageManager::shared();
  const int language = LanguageManager::getLanguageType();
  // With isChinese false, type 1 swaps and type 2 keeps the scene's content; with isChinese true
  // it is the reverse.
  const bool other_language = (language == 1 && !manager.isChinese) || (language == 2 && manager.isChinese);
  if (!other_language) return;
  if (auto* text = object().get<engine::Text>()) {
    if (manager.font) text->font = manager.font;
    text->text = transstr;
  }
  if (auto* image = object().get<engine::Image>(); image && trancsprite) image->sprite = trancsprite;
  // A raw image is given the sprite's texture alone; the sprite's rectangle is not passed on.
  if (auto* raw = object().get<engine::RawImage>(); raw && trancsprite) raw->texture = trancsprite->texture;
}

}  // namespace i18n
