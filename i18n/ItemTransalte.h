#pragma once
// An object that brings its own text and picture for the other language: when the game shows the
// language the scene is not written in, its text becomes `transstr` (with the manager's font) and
// its image or raw image shows `trancsprite`. No table lookup.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/resources.h"

namespace i18n {

class ItemTransalte : public engine::ComponentOf<ItemTransalte> {
 public:
  std::string transstr;                          // the text in the other language
  std::shared_ptr<engine::Sprite> trancsprite;   // the picture in the other language; may be unset

  // At its first enabling, before its first frame: a panel shown later is already translated
  // when it first appears.
  void on_enable() override;

 private:
  bool done_ = false;
};

}  // namespace i18n
