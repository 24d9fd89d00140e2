/*
 * Translates UI objects in place, looking up texts in the source language's column and sprites by
 * name. on_create registers the shared instance, settles the source column and loads the
 * replacements that later passes rely on. changeText finds the canvas and hands it to
 * changeTextPart, which walks the subtree and calls getLanguageText for each text. The language is
 * asked of the ad manager on each request, so that manager must exist before a pass runs.
 */
#include "i18n/LanguageManager.h"

#include <stdexcept>
#include <vector>

#include "ads/ADManager.h"
#include "engine/number_text.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "i18n/LanguageConfig.h"
#include "i18n/subtree.h"

namespace i18n {

engine::Ref<LanguageManager> LanguageManager::_instance;
engine::RunStatic<int32_t> LanguageManager::changeType{2};

namespace {

// The name a replacement for a button state sprite is stored under: name_W_H, the size of the
// sprite's rectangle within its texture (the whole texture when the rectangle is unset).
std::string sprite_swap_key(const engine::Sprite& s) {
  float w = s.rect.width, h = s.rect.height;
  if (w <= 0 && s.texture) {
    w = float(s.texture->width());
    h = float(s.texture->height());
  }
  return s.name + "_" + engine::shortest_decimal(w) + "_" + engine::shortest_decimal(h);
}

}  // namespace

const std::vector<std::string>& LanguageManager::replacement_folders() {
  static const std::vector<std::string> folders = {"chinese/Textures", "chinese/Textures/LevelIcon",
                                                   "chinese/UI 2.0", "chinese/UI 2.0/2.0"};
  return folders;
}

LanguageManager& LanguageManager::shared() {
  LanguageManager* m = _instance.get();
  if (!m) throw std::logic_error("no language manager (the scene creates one after the ad manager)");
  return *m;
}

void LanguageManager::on_create() {
  auto& w = world();
  if (!_instance) {
    _instance = this;
  } else {
    w.destroy(object());
  }
  if (object().parent() == nullptr) {
    w.keep_across_scenes(object());
  } else {
    w.log().write("LanguageManager on '" + object().name() + "' not kept across scenes: it is not a root object");
  }
  w.log().write("==awake000==");
  // Only the Chinese case sets it; otherwise changeType keeps the value it has in this run, 2
  // unless something set it.
  if (isChinese) changeType.set(w, 1);
  ht.clear();
  // A failing query leaves creation here: no replacement pictures, texts still translate.
  languagType = w.host().query_int("getLanguageType");
  for (const std::string& folder : replacement_folders()) {
    spriteArr = w.resources().load_all_sprites(folder);
    for (const auto& s : spriteArr)
      if (s) ht.try_emplace(s->name, s);
  }
}

int LanguageManager::getLanguageType() {
  LanguageManager& self = shared();
  ads::ADManager* ad = ads::ADManager::_instance.get();
  if (!ad) throw std::logic_error("no ad manager to ask for the language (the scene creates it first)");
  // The field holds 1 or 0, but callers get a column number: a false flag gives languagType 0 and
  // the result 2.
  self.languagType = ad->isGuoNei ? 1 : 0;
  return self.languagType == 1 ? 1 : 2;
}

std::string LanguageManager::getLanguageText(const std::string& str) {
  const int t = getLanguageType();
  // With changeType 2 and current language 1, str is sought in column 2 and column 1 of the same
  // row is returned. When several rows share a key, the later ones are not reached.
  const int key = changeType.get(shared().world()) == 1 ? 1 : 2;
  for (const auto& row : LanguageConfig::languageArray)
    if (row[size_t(key)] == str) return std::string(row[size_t(t)]);
  return str;
}

void LanguageManager::changeText() {
  if (engine::SceneObject* canvas = world().find("Canvas")) {
    changeTextPart(*canvas);
  } else {
    world().log().write("LanguageManager.changeText: no scene object named 'Canvas'");
  }
}

void LanguageManager::changeTextPart(engine::SceneObject& gopart) {
  const int source = changeType.get(world()) == 2 ? 2 : 1;
  const int language = getLanguageType();
  world().log().write(std::to_string(language) + "+" + std::to_string(source));
  // Returns before the font is set, so texts already in the right language keep their own font as
  // well.
  if (language == source) return;
  std::vector<engine::SceneObject*> objects;
  list_subtree(gopart, objects);
  for (engine::SceneObject* o : objects) {
    if (auto* text = o->get<engine::Text>()) {
      text->font = font;
      text->text = getLanguageText(text->text);
    } else if (auto* image = o->get<engine::Image>()) {
      changeEnglishImage(*image);
    } else if (auto* button = o->get<engine::Button>();
               button && button->transition == engine::Button::Transition::sprite_swap) {
      for (std::shared_ptr<engine::Sprite>* state :
           {&button->highlighted_sprite, &button->pressed_sprite, &button->disabled_sprite}) {
        if (!*state) continue;
        // The key carries the size: a state sprite "play" of 120 by 40 is looked up as
        // "play_120_40". Without an entry the state keeps its sprite.
        if (auto it = ht.find(sprite_swap_key(**state)); it != ht.end()) *state = it->second;
      }
    }
  }
}

void LanguageManager::changeEnglishImage(engine::Image& img) {
  if (!img.sprite) return;
  // Matches by plain name, without the size used for button states; no match leaves the image as
  // it is.
  for (const auto& s : spriteArr) {
    if (s && s->name == img.sprite->name) {
      img.sprite = s;
      return;
    }
  }
}

}  // namespace i18n
