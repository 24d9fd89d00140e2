#include "scenes/language_objects.h"

#include "ads/ADManager.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_parts.h"
#include "helps/hide_after.h"
#include "i18n/Chinese_show.h"
#include "i18n/LanguageManager.h"
#include "i18n/TranslateObject.h"
#include "i18n/TranslateObject_enable.h"
#include "i18n/guoneishow.h"
#include "scenes/scene_style.h"
#include "scenes/translations.h"

namespace ui = engine::ui;

namespace scenes {

namespace {

constexpr int kRatedAge = 8;
constexpr const char* kAgeNotice = "本游戏是一款休闲益智类游戏，适合 8 岁及以上的玩家。";
constexpr float kHealthCoverSeconds = 4.5f;  // shown after the 2.5 s logo cover, for 2 s more

// The loading cover of Chinese builds: the health advice for players, shown once per run.
engine::SceneObject& build_health_cover(engine::World& w, engine::SceneObject& canvas) {
  auto& cover = ui::fill(w, canvas, "HealthCover");
  ui::image(cover, style::kPaper);
  ui::text(ui::box(w, cover, "Title", {0, 0.5f}, {1, 0.5f}, {0, 60}, {0, 150}), "健康游戏忠告", 44, style::kInk);
  ui::text(ui::box(w, cover, "Advice", {0, 0.5f}, {1, 0.5f}, {-80, 200}, {0, 0}),
           "抵制不良游戏，拒绝盗版游戏。\n注意自我保护，谨防受骗上当。\n适度游戏益脑，沉迷游戏伤身。\n"
           "合理安排时间，享受健康生活。",
           30, style::kBody);
  ui::text(ui::box(w, cover, "Loading", {0, 0.5f}, {1, 0.5f}, {0, 40}, {0, -150}), "加载中…", 26, style::kMuted);
  cover.add<helps::HideAfter>([](helps::HideAfter& h) { h.seconds = kHealthCoverSeconds; });
  cover.set_active(false);  // guoneishow shows it
  return cover;
}

// The age-rating badge of Chinese builds on the level panel; a press shows the host's notice.
void build_age_rating(engine::World& w, engine::SceneObject& panel, engine::SceneObject& cover) {
  auto& badge = style::labelled_button(w, panel, "AgeRating", std::to_string(kRatedAge) + "+ 适龄提示", {0, 1},
                                       {150, 40}, {95, -112}, {0.3f, 0.62f, 0.36f, 1}, 20);
  badge.get<engine::Button>()->bind([] {
    if (ads::ADManager* ad = ads::ADManager::_instance.get()) ad->showslts(kRatedAge, std::string(kAgeNotice));
  });
  badge.add<i18n::guoneishow>([&](i18n::guoneishow& g) { g.loading = &cover; });
}

// One tip line on the pause card per language.
void build_pause_tips(engine::World& w, engine::SceneObject& card) {
  using Show = i18n::Chinese_show::showType;
  const struct {
    const char* name;
    const char* text;
    Show show;
  } tips[] = {{"Tip", "Tip: pick a colour, then hold and drag to paint", Show::english_show},
              {"HealthTip", "适度游戏益脑，沉迷游戏伤身", Show::chinese_show}};
  for (const auto& tip : tips) {
    auto& line = ui::box(w, card, tip.name, {0, 1}, {1, 1}, {-40, 36}, {0, -168});
    ui::text(line, tip.text, 22, style::kMuted);
    line.add<i18n::Chinese_show>([&](i18n::Chinese_show& s) { s.chinaShow = tip.show; });
  }
}

}  // namespace

void build_language_manager(engine::World& w, const SceneOptions&) {
  auto& o = w.create("LanguageManager");
  o.add<i18n::LanguageManager>([&](i18n::LanguageManager& m) {
    m.isChinese = false;  // our screens are written in English
    m.font = w.resources().default_font();
    m.printTextArrr = false;  // the --export-texts command switches it on
  });
}

void build_language_objects(engine::World& w, GameSceneParts& parts) {
  if (!parts.canvas) {
    w.log().write("language objects: no game canvas; nothing is translated");
    return;
  }
  auto& canvas = *parts.canvas;
  attach_translations(w, canvas);
  canvas.add<i18n::TranslateObject>();
  // Their own object must carry a text: the titles, whose panels are shown again and again.
  for (const char* title : {"PausePanel/Card/Title", "GameCenterDialog/Card/Title"}) {
    if (engine::SceneObject* o = canvas.find(title)) {
      o->add<i18n::TranslateObject_enable>();
    } else {
      w.log().write(std::string("language objects: no '") + title + "' to translate when shown");
    }
  }
  if (engine::SceneObject* card = canvas.find("PausePanel/Card")) build_pause_tips(w, *card);
  auto& cover = build_health_cover(w, canvas);
  if (parts.levels_panel) build_age_rating(w, *parts.levels_panel, cover);
}

}  // namespace scenes
