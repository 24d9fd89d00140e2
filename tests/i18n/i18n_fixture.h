#pragma once
// A world with a recording host and in-memory resources, an ad manager for the region and a
// language manager, for the localisation tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/ADManager.h"
#include "engine/object.h"
#include "engine/testing/memory_resources.h"
#include "engine/testing/memory_settings.h"
#include "engine/testing/recording_host.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "i18n/LanguageManager.h"

namespace i18n::testing {

class I18nTest : public ::testing::Test {
 protected:
  std::shared_ptr<engine::RecordingHost> host = std::make_shared<engine::RecordingHost>();
  std::shared_ptr<engine::MemoryResources> resources = std::make_shared<engine::MemoryResources>();
  std::shared_ptr<engine::Font> font = std::make_shared<engine::Font>(engine::Font{"manager font", "/fonts/m.ttf"});
  std::unique_ptr<engine::World> world_;

  I18nTest() {
    host->answers["getGGtype"] = 1;
    host->answers["getLanguageType"] = 2;
  }

  engine::World& world() {
    if (!world_) {
      engine::Services s;
      s.host = host;
      s.settings = std::make_shared<engine::MemorySettings>();
      s.resources = resources;
      world_ = std::make_unique<engine::World>(std::move(s));
    }
    return *world_;
  }
  engine::Log& log() { return world().log(); }

  // The ad manager, domestic ("CN") or overseas ("EN").
  ads::ADManager& add_ad_manager(bool domestic) {
    return world().create("ADManager").add<ads::ADManager>([&](ads::ADManager& m) {
      m.Locale_area = domestic ? ads::gnhw::CN : ads::gnhw::EN;
    });
  }
  // A language manager with the test's font.
  LanguageManager& add_language_manager(std::function<void(LanguageManager&)> configure = {}) {
    return world().create("LanguageManager").add<LanguageManager>([&](LanguageManager& m) {
      m.font = font;
      if (configure) configure(m);
    });
  }
  // Both managers: the game's usual start.
  LanguageManager& managers(bool domestic, bool scene_in_chinese = false) {
    add_ad_manager(domestic);
    return add_language_manager([&](LanguageManager& m) { m.isChinese = scene_in_chinese; });
  }

  // A UI object with a text widget.
  engine::SceneObject& text_object(engine::SceneObject* parent, const std::string& name, const std::string& text) {
    auto& o = world().create(name, {.parent = parent});
    o.add<engine::RectElement>();
    o.add<engine::Text>([&](engine::Text& t) { t.text = text; });
    return o;
  }

  // A sprite named `name` over a whole w x h texture, or over a w x h rectangle of a larger one.
  static std::shared_ptr<engine::Sprite> sprite(const std::string& name, float w, float h, bool whole = true) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->texture = engine::Texture::solid(name, whole ? int(w) : 512, whole ? int(h) : 512, {1, 1, 1, 1});
    if (!whole) s->rect = {4, 4, w, h};
    return s;
  }
};

}  // namespace i18n::testing
