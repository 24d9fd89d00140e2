/*
 * Turns named button operations into requests on the live ad manager, each passing through
 * with_manager, which drops the request when no manager exists. The reward video is the one path
 * that comes back with a lasting result: the manager runs the bound reward action, which raises a
 * stored counter and redraws it. The same counter is drawn at creation, so the label shows the
 * total kept in the settings. At start the menu is also hidden and shown again by two delayed
 * calls made by method name.
 */
#include "ads/Demo.h"

#include "ads/ADManager.h"
#include "engine/counters.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace ads {

namespace {
// Settings key under which reward writes the count and show_count reads it.
constexpr const char* kCountKey = "gooditme";
}  // namespace

// The names are what invoke and the scene's buttons refer to, so renaming an entry breaks its
// callers without a compile error. on_start relies on "hide" and "show".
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

// Reads the count afresh from the settings on each call, with 0 when nothing has been stored yet;
// without a text element it does nothing.
void Demo::show_count() {
  if (engine::Text* t = goodnum.get()) t->text = std::to_string(world().settings().get(kCountKey, 0));
}

void Demo::on_create() {
  world().screen().orientation = engine::Orientation::auto_rotation;
  show_count();
}

void Demo::on_start() {
  // Both delays count from this moment, so the menu disappears at 2 seconds and returns at 4,
  // staying hidden for about 2 seconds.
  invoke("hide", 2.0f);
  invoke("show", 4.0f);
}

void Demo::hide() {
  if (engine::SceneObject* m = menu.get()) m->set_active(false);
}

void Demo::show() {
  if (engine::SceneObject* m = menu.get()) m->set_active(true);
}

// Runs `request` on the live ad manager; without one the buttons do nothing.
template <class F>
void with_manager(F&& request) {
  // The handle is resolved for each request instead of being cached, so a manager destroyed in the
  // meantime reads as null here.
  if (ADManager* ad = ADManager::_instance.get()) request(*ad);
}

void Demo::showInsert() { with_manager([](ADManager& ad) { ad.showInsertIdIndex(1); }); }
void Demo::showInsertid(const std::string& id) { with_manager([&](ADManager& ad) { ad.showInsertId(id); }); }
void Demo::showInsertSize() { with_manager([](ADManager& ad) { ad.showInsertCloseSize(50); }); }
void Demo::showInsertVideo() { with_manager([](ADManager& ad) { ad.showFullScreenVideo(); }); }
void Demo::showVideo() {
  // The action is bound to this component and does nothing if the panel is destroyed before the
  // video ends. The empty second action means a failure or early close brings only the manager's
  // toast.
  with_manager([this](ADManager& ad) { ad.showVideo(bind_action(*this, "reward", &Demo::reward), Action{}); });
}
void Demo::showBanner() { with_manager([](ADManager& ad) { ad.showBanner(); }); }
void Demo::hideBanner() { with_manager([](ADManager& ad) { ad.hideBanner(); }); }
void Demo::showNative() { with_manager([](ADManager& ad) { ad.showNative(30, 10, 40); }); }
void Demo::hidNative() { with_manager([](ADManager& ad) { ad.hideNative(); }); }
void Demo::nativeImageBtnClicked() { with_manager([](ADManager& ad) { ad.nativeImageBtnClicked(); }); }
void Demo::onEvent() { with_manager([](ADManager& ad) { ad.onEvent("enterGame"); }); }
void Demo::slts() { with_manager([](ADManager& ad) { ad.showslts(16, std::nullopt); }); }
void Demo::more() { with_manager([](ADManager& ad) { ad.more(); }); }
void Demo::yszc() { with_manager([](ADManager& ad) { ad.yizc(); }); }
void Demo::exitgame() { with_manager([](ADManager& ad) { ad.exitGame(); }); }
void Demo::enterGameCenter() {
  with_manager([this](ADManager& ad) {
    // The lambda captures a raw `this`, which holds because the action also carries this component
    // as its target and checks that it is alive before calling.
    ad.enterVivoGameCenter(bind_action(*this, "entered", [this] { world().log().write("获得奖励"); }));
  });
}

void Demo::showNativeImg() {
  if (engine::SceneObject* img = nativeImg.get()) img->set_active(true);
}

void Demo::reward() {
  world().log().write("这里写获得奖励的方法");
  // Adds one to the stored count, so 4 becomes 5; at the largest value it stays there instead of
  // wrapping to a negative number. It must be written before show_count, which reads the settings
  // again.
  world().settings().set(kCountKey, engine::saturating_add(world().settings().get(kCountKey, 0), 1));
  show_count();
}

}  // namespace ads
