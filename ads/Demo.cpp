#include "ads/Demo.h"

#include "ads/ADManager.h"
#include "engine/object.h"
#include "engine/world.h"

namespace ads {

namespace {
constexpr const char* kCountKey = "gooditme";
}

std::span<const engine::Method> Demo::methods() const {
  static const engine::Method table[] = {
      engine::Method("hide", &Demo::hide),
      engine::Method("show", &Demo::show),
      engine::Method("showInsert", &Demo::showInsert),
      engine::Method("showInsertid", &Demo::showInsertid),
      engine::Method("showInsertSize", &Demo::showInsertSize),
      engine::Method("showInsertVideo", &Demo::showInsertVideo),
      engine::Method("showVideo", &Demo::showVideo),
      engine::Method("showBanner", &Demo::showBanner),
      engine::Method("hideBanner", &Demo::hideBanner),
      engine::Method("showNative", &Demo::showNative),
      engine::Method("hidNative", &Demo::hidNative),
      engine::Method("showNativeImg", &Demo::showNativeImg),
      engine::Method("nativeImageBtnClicked", &Demo::nativeImageBtnClicked),
      engine::Method("onEvent", &Demo::onEvent),
      engine::Method("slts", &Demo::slts),
      engine::Method("more", &Demo::more),
      engine::Method("yszc", &Demo::yszc),
      engine::Method("exitgame", &Demo::exitgame),
      engine::Method("enterGameCenter", &Demo::enterGameCenter),
  };
  return table;
}

void Demo::show_count() {
  if (engine::Text* t = goodnum.get()) t->text = std::to_string(world().settings().get(kCountKey, 0));
}

void Demo::on_create() {
  world().screen().orientation = engine::Orientation::auto_rotation;
  show_count();
}

void Demo::on_start() {
  invoke("hide", 2.0f);
  invoke("show", 4.0f);
}

void Demo::hide() {
  if (engine::SceneObject* m = menu.get()) m->set_active(false);
}

void Demo::show() {
  if (engine::SceneObject* m = menu.get()) m->set_active(true);
}

#define CP_WITH_AD(call)                                          \
  do {                                                            \
    if (ADManager* ad = ADManager::_instance.get()) ad->call;     \
  } while (false)

void Demo::showInsert() { CP_WITH_AD(showInsertIdIndex(1)); }
void Demo::showInsertid(const std::string& id) { CP_WITH_AD(showInsertId(id)); }
void Demo::showInsertSize() { CP_WITH_AD(showInsertCloseSize(50)); }
void Demo::showInsertVideo() { CP_WITH_AD(showFullScreenVideo()); }
void Demo::showVideo() { CP_WITH_AD(showVideo(bind_action(*this, "reward", &Demo::reward), Action{})); }
void Demo::showBanner() { CP_WITH_AD(showBanner()); }
void Demo::hideBanner() { CP_WITH_AD(hideBanner()); }
void Demo::showNative() { CP_WITH_AD(showNative(30, 10, 40)); }
void Demo::hidNative() { CP_WITH_AD(hideNative()); }
void Demo::nativeImageBtnClicked() { CP_WITH_AD(nativeImageBtnClicked()); }
void Demo::onEvent() { CP_WITH_AD(onEvent("enterGame")); }
void Demo::slts() { CP_WITH_AD(showslts(16, std::nullopt)); }
void Demo::more() { CP_WITH_AD(more()); }
void Demo::yszc() { CP_WITH_AD(yizc()); }
void Demo::exitgame() { CP_WITH_AD(exitGame()); }
void Demo::enterGameCenter() {
  CP_WITH_AD(enterVivoGameCenter(
      bind_action(*this, "entered", [this] { world().log().write("获得奖励"); })));
}

#undef CP_WITH_AD

void Demo::showNativeImg() {
  if (engine::SceneObject* img = nativeImg.get()) img->set_active(true);
}

void Demo::reward() {
  world().log().write("这里写获得奖励的方法");
  world().settings().set(kCountKey, world().settings().get(kCountKey, 0) + 1);
  show_count();
}

}  // namespace ads
