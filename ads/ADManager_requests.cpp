// ADManager: reward video, native ads, platform pages, game centre, exit, and host callbacks.
#include <optional>

#include "ads/ADManager.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/world.h"

namespace ads {

namespace {

// Keeps an absent text distinct from an empty one: an empty optional is handed on as such. Plain
// strings convert to a filled optional on the way in.
engine::HostArg text_arg(const std::optional<std::string>& s) { return s; }

}  // namespace

std::string ADManager::toast(const char* domestic, const char* overseas) const {
  return isGuoNei ? domestic : overseas;
}

void ADManager::androidToast(const std::string& str) {
  const engine::HostArg args[] = {text_arg(str)};
  call_host("androidToast", args);
}

// Clearing `action` matters because onVideoComplete prefers it over `adcallback`; an action left
// from an earlier request would otherwise take this receiver's reward.
void ADManager::showVideo(engine::Ref<ADCallback> adc, int32_t index) {
  action = Action{};
  log("==showVideo==");
  ADIndex = index;
  adcallback = std::move(adc);
  // With ads off the reward goes through the same callback the host would use, so the receiver and
  // the index must be stored before this point. The player also gets the usual reward toast.
  if (ads_off("==ggtype=0=")) {
    onVideoComplete();
    return;
  }
  call_host("showVideo");
}

// `adcallback` is left as it was, since a non-empty `action` takes precedence on completion. The
// empty text passed to the gate suppresses its log line.
void ADManager::showVideo(Action action1, Action falsecb_) {
  action = std::move(action1);
  falsecb = std::move(falsecb_);
  if (ads_off("")) {
    onVideoComplete();
    return;
  }
  log("==showVideo==");
  call_host("showVideo");
}

void ADManager::showFullScreenVideo() {
  if (ads_off()) return;
  log("==showFullScreenVideo==");
  call_host("FullScreenVideo");
}

void ADManager::showNative(int32_t x, int32_t y, int32_t size) {
  if (ads_off()) return;
  log("==showNative==");
  const engine::HostArg args[] = {x, y, size};
  call_host("showNative", args);
}

void ADManager::hideNative() {
  log("==hideNative==");
  call_host("hideNative");
}

void ADManager::hideBanner() {
  log("==hideBanner==");
  call_host("hideBanner");
}

void ADManager::showNativeImage(StringAction rcb) {
  // Stored before the gate, because the immediate answer for ads off is given through `snircb`
  // itself. A newer request replaces the callback, so a late host answer goes to the latest
  // requester.
  snircb = std::move(rcb);
  if (ads_off("==ggtype == 0==", [&] { snircb(std::nullopt); })) return;
  log("==showNativeImage==");
  call_host("showNativeImage_self");
}

void ADManager::showNativeImageId(StringAction rcb, const std::string& id, const std::string& adstr,
                                  const std::optional<std::string>& btnstr, int32_t index) {
  // Shares `snircb` with showNativeImage, so a request of either form takes over the answer of the
  // other.
  snircb = std::move(rcb);
  if (ads_off("==ggtype == 0==", [&] { snircb(std::nullopt); })) return;
  log("==showNativeImageId==");
  const engine::HostArg args[] = {text_arg(id), text_arg(adstr), text_arg(btnstr), index};
  call_host("showNativeImage_selfId", args);
}

void ADManager::nativeImageBtnClicked() {
  log("==nativeImageBtnClicked==");
  call_host("nativeImageBtnClicked_self");
}

void ADManager::yizc() {
  log("==yszc==");
  call_host("yszc");
}

void ADManager::more() {
  log("==more==");
  call_host("more");
}

void ADManager::showslts(int32_t age, const std::optional<std::string>& content) {
  const engine::HostArg args[] = {age, text_arg(content)};
  call_host("slts", args);
}

void ADManager::onEvent(const std::string& str) {
  log("==onEvent==" + str);
  const engine::HostArg args[] = {text_arg(str)};
  call_host("onEvent", args);
}

// The action is stored before the host is called, so it is already in place if the host reports
// success during the call.
void ADManager::enterVivoGameCenter(Action succcb) {
  evgcsuccb = std::move(succcb);
  call_host("enterVivoGameCenter");
}

// The interstitial may be refused by ad type or cooldown; the exit is requested in either case,
// without waiting for the advert to close.
void ADManager::exitGame() {
  showInsert();
  call_host("exitGame");
}

void ADManager::reigstExitCb(Action ecb) { exitcb = std::move(ecb); }

// --- host callbacks

void ADManager::onVideoComplete() {
  // The reward depends on an object of this name being found in the world; without one the
  // callback logs a line and gives nothing.
  if (world().find("ADManager") == nullptr) {
    log("ADManager");
    return;
  }
  log("==onVideoComplete==");
  // The player is told of a reward only when one was given. An action whose object is gone
  // has no receiver left: it is still the latest request's, so no older receiver stands in.
  ADCallback* receiver = action ? nullptr : adcallback.get();
  // An action with a destroyed target fails this test, and `receiver` is null because `action` is
  // set, so the case falls through to the last branch and no reward toast appears.
  if (action && !action.target_gone()) {
    action();
  } else if (receiver) {
    receiver->onVideoComplete(ADIndex);
  } else {
    // A handle to a destroyed receiver keeps its object id although get() returns null; that tells
    // a lost receiver from a request that never named one.
    log(action || adcallback.object_id() ? "==onVideoComplete== no reward: its receiver was destroyed"
                                         : "==onVideoComplete== no reward: none was requested");
    return;
  }
  androidToast(toast("成功获得奖励", "Reward for success"));
}

// Serves both request forms: the receiver is told if it is still alive, and `falsecb` does nothing
// when it is empty or its target is gone. The toast appears either way.
void ADManager::onVideoFailed() {
  log("==onVideoFailed==");
  if (ADCallback* receiver = adcallback.get()) receiver->onVideoFailed(ADIndex);
  falsecb();
  androidToast(toast("暂时无广告", "No advertising for the time being"));
}

// Follows the same path as onVideoFailed, with its own receiver method and toast. `action` is not
// touched, so no reward runs here.
void ADManager::onVideoClose() {
  log("==onVideoClose==");
  if (ADCallback* receiver = adcallback.get()) receiver->onVideoClose(ADIndex);
  falsecb();
  androidToast(toast("未观看完整视频无法获得奖励", "No reward for not watching full video"));
}

// Only the ADCallback form has a start notification; for a request made with actions, the toast is
// the whole effect unless a receiver is still stored.
void ADManager::onVideoShow() {
  log("==onVideoShow==");
  if (ADCallback* receiver = adcallback.get()) receiver->onVideoShow(ADIndex);
  androidToast(toast("观看完整视频可获得奖励", "Watch the full video for a reward"));
}

// Does nothing when no request has stored a callback or its target is gone, because StringAction
// checks both before calling.
void ADManager::onRetrurnBtnStr(const engine::MethodArg& str) { snircb(str); }

void ADManager::enterVivoGameCenterSucccess() { evgcsuccb(); }

// With no exit action registered, calling the empty `exitcb` has no effect and only the log line
// remains.
void ADManager::corvexExitGame() {
  log("==corvexExitGame==");
  exitcb();
}

}  // namespace ads
