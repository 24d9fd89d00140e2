/*
 * Keeps a constant table from object paths to Chinese texts and, in one pass over it, hangs an
 * ItemTransalte with the Chinese on each object it finds. Paths are looked up at that moment only,
 * so the screens must be built first; an object made later gets nothing from the pass. The names
 * in a path have to match those the screen builders give their objects, so renaming an object
 * means changing its row too.
 */
#include "scenes/translations.h"

#include "i18n/ItemTransalte.h"

namespace scenes {

namespace {

// Never "加载" for a Chinese text: the table holds it as an English phrase and would turn it
// into "BG" when a panel is translated again.
constexpr Translation kTranslations[] = {
    {"LevelsPanel/Title", "cubepaint", "涂色方块"},
    {"LevelsPanel/Subtitle", "Pick a picture and paint it by numbers", "选一幅画，按数字涂上颜色"},
    {"LevelsPanel/ResumeButton/Label", "Continue", "继续", true},
    {"LevelsPanel/GameCenter/Label", "Game centre", "游戏中心"},
    {"LevelsPanel/GameCenter/Gift/Label", "Daily", "每日"},
    {"HUD/BackButton/Label", "Levels", "关卡"},
    {"HUD/RewardVideo/Label", "Video: +10 coins", "看视频 +10 金币"},
    {"HUD/Hint/Label", "Hint", "提示"},
    {"PausePanel/Card/Resume/Label", "Resume", "继续游戏"},
    {"PausePanel/Card/Levels/Label", "Levels", "关卡"},
    {"PausePanel/Card/Restart/Label", "Restart picture", "重新开始这幅画"},
    {"DragHint/Card/Words/Label", "Drag to move the pen over cubes with the selected number",
     "按住拖动，让画笔经过所选数字的方块"},
    {"WinEffect/Banner/Label", "Well done!", "太棒了！"},
    {"GameCenterDialog/Card/Title", "Game centre", "游戏中心"},
    {"GameCenterDialog/Card/Body", "Visit the game centre once a day\nfor a small gift.",
     "每天访问一次游戏中心，\n即可领取一份小礼物。"},
    {"GameCenterDialog/Card/Go/Label", "Go", "前往"},
    {"GameCenterDialog/Card/Later/Label", "Later", "稍后"},
    {"Loading/Label", "Loading...", "加载中…"},
    {"SettingsDialog/Card/Title", "Settings", "设置"},
    {"SettingsDialog/Card/SoundLabel", "Sound", "声音"},
    {"SettingsDialog/Card/VolumeLabel", "Volume", "音量"},
    {"SettingsDialog/Card/Done/Label", "Done", "完成"},
    {"QuitDialog/Card/Title", "Quit?", "要退出游戏吗？"},
    {"QuitDialog/Card/No/Label", "No", "取消"},
    {"QuitDialog/Card/Yes/Label", "Yes", "退出"},
    {"PictureSizeDialog/Card/Title", "How big should this picture be?", "这幅图片要做成多大？", true},
    {"PictureSizeDialog/Card/Subtitle", "Bigger shows more detail, smaller is quicker to paint",
     "越大越精细，越小越快涂完", true},
    {"PictureSizeDialog/Card/Small/Name", "Small", "小图", true},
    {"PictureSizeDialog/Card/Medium/Name", "Medium", "中图", true},
    {"PictureSizeDialog/Card/Large/Name", "Large", "大图", true},
    {"PictureSizeDialog/Card/Full/Name", "Full size", "原图大小", true},
    {"PictureSizeDialog/Card/Cancel/Label", "Cancel", "取消", true},
    {"LevelsPanel/SelfAd/Picture/Info/Tag/Label", "Ad", "广告"},
    {"PausePanel/Card/SelfAd/Picture/Info/Tag/Label", "Ad", "广告"},
};

}  // namespace

// A view of the constant table, not a copy; it stays valid for the whole run.
std::span<const Translation> translations() { return kTranslations; }

// Meant for one call per canvas: nothing here looks for an ItemTransalte added earlier.
void attach_translations(engine::World& w, engine::SceneObject& canvas) {
  for (const Translation& t : kTranslations) {
    engine::SceneObject* o = canvas.find(t.path);
    if (!o) {
      // Absent optional objects are passed over silently; any other missing path is logged and the
      // loop goes on, so one bad row costs only its own translation.
      if (t.fallback) continue;
      w.log().write("translation for '" + std::string(t.path) + "' not attached: no such object under '" +
                    canvas.name() + "'");
      continue;
    }
    // Only the Chinese is handed over; the English column isn't used in this pass.
    o->add<i18n::ItemTransalte>([&](i18n::ItemTransalte& item) { item.transstr = t.chinese; });
  }
}

}  // namespace scenes
