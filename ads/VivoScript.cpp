/*
 * Keeps the day of the last successful entry in the settings and compares it with today at start
 * to decide whether btn1 shows. Asking to enter records nothing: open hands the manager an action,
 * and only when the host reports success does entered hide the buttons and store the day. An
 * attempt without success thus leaves the entry available.
 */
#include "ads/VivoScript.h"

#include "ads/ADManager.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/world.h"

namespace ads {

namespace {
constexpr const char* kDayKey = "vivo_gamecenter_day";
}

std::span<const engine::Method> VivoScript::methods() const {
  static const engine::Method table[] = {engine::Method("clickbtn", &VivoScript::clickbtn),
                                         engine::Method("open", &VivoScript::open)};
  return table;
}

void VivoScript::on_start() {
  const int d = world().today().day;
  const int s = world().settings().get(kDayKey, 0);
  world().log().write("=======recourdday:" + std::to_string(s));
  // The default 0 equals no day of the month, so the button shows before any entry. A stored 14
  // hides it on the 14th and shows it on the 15th.
  if (engine::SceneObject* b = btn1.get()) b->set_active(d != s);
}

void VivoScript::clickbtn() {
  if (engine::SceneObject* layer = gamecenterLayer.get()) layer->set_active(true);
}

void VivoScript::open() {
  if (ADManager* ad = ADManager::_instance.get())
    ad->enterVivoGameCenter(bind_action(*this, "entered", &VivoScript::entered));
}

void VivoScript::entered() {
  world().log().write(" == enter==");
  if (engine::SceneObject* b = btn1.get()) b->set_active(false);
  if (engine::SceneObject* b = btn2.get()) b->set_active(false);
  if (ADManager* ad = ADManager::_instance.get()) ad->androidToast("恭喜获得奖励");
  world().settings().set(kDayKey, world().today().day);
}

}  // namespace ads
