#pragma once
// The one ad manager of the running game, on the kept object "ADManager": learns the region and
// the ad type at creation, paces banner and interstitial requests in real time, runs timed
// actions, and forwards every ad request to the host; host callbacks come back here.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ads/ADCallback.h"
#include "ads/Action.h"
#include "ads/gnhw.h"
#include "engine/component.h"
#include "engine/host_contract.h"
#include "engine/ref.h"
#include "engine/services.h"

namespace ads {

class ADManager : public engine::ComponentOf<ADManager> {
 public:
  // --- settings (scene values)
  std::string calssl = std::string(engine::kHostClass);  // host class receiving every call
  gnhw Locale_area = gnhw::EN;
  bool hasMore = false;
  bool isApplication = false;
  bool hasInsert_Seconds = true;
  int32_t ggtype = 0;  // replaced by the host's answer at creation
  int32_t startAdtime = 0;

  // --- state
  bool isGuoNei = false;
  float insertTimeCount = 0;
  int32_t insertTimeLimit = 0;
  float bannertimejg = 15;
  float bjgcount = 0;
  float inserttime = 60;
  float insertcount = 0;
  std::vector<std::pair<Action, float>> times;  // timed actions and their remaining seconds
  engine::ObjectRef logoimg;
  engine::ObjectRef banerobj;

  // --- request state (latest request wins; never cleared except `action`)
  Action action;
  Action falsecb;
  engine::Ref<ADCallback> adcallback;
  int32_t ADIndex = 0;
  StringAction snircb;
  Action evgcsuccb;
  Action exitcb;

  // The live instance.
  static engine::Ref<ADManager> _instance;

  void on_create() override;
  void on_start() override;
  void on_frame() override;
  std::span<const engine::Method> methods() const override;

  // Queries the host for the ad type, applies the overseas rule, logs and returns it.
  int getGGType();
  // Runs `acb` once after `time` real seconds; throws std::logic_error when it is already pending.
  void setTimeOut(Action acb, float time);
  // Hides the logo cover (called by name 2.5 s after the first frame in the domestic region).
  void logo();

  // --- banner and interstitials (cooldown shared by the four interstitial forms)
  // Requests the banner unless ads are off.
  void showBanner();
  // Requests an interstitial, subject to the cooldown.
  void showInsert();
  // Same, with an index.
  void showInsertIdIndex(int32_t id);
  // Same, with an id text.
  void showInsertId(const std::string& id);
  // Same, with a size (host call "showInsertSzie").
  void showInsertCloseSize(int32_t size);

  // --- reward video
  // ADCallback form: `adc` is notified with `index`; clears `action`. Ads off: granted at once.
  void showVideo(engine::Ref<ADCallback> adc, int32_t index);
  // Action form: `action1` on completion, `falsecb_` on failure or early close. Ads off: granted at once.
  void showVideo(Action action1, Action falsecb_);
  // Full-screen video without outcome, unless ads are off.
  void showFullScreenVideo();

  // --- native ads
  // Native ad at (x, y) with `size`, unless ads are off.
  void showNative(int32_t x, int32_t y, int32_t size);
  // Hides the native ad.
  void hideNative();
  // Hides the banner until the next refresh.
  void hideBanner();
  // Asks for a self-ad descriptor; `rcb` gets the answer (at once, with no text, when ads are off).
  void showNativeImage(StringAction rcb);
  // Same, with the panel's id, its two screen rectangles (the button's may be absent) and its index.
  void showNativeImageId(StringAction rcb, const std::string& id, const std::string& adstr,
                         const std::optional<std::string>& btnstr, int32_t index);
  // Reports a click on a self-ad.
  void nativeImageBtnClicked();

  // --- platform pages, events, toasts, game centre, exit
  // Privacy-policy page.
  void yizc();
  // More-games page.
  void more();
  // Age-rating notice; `content` may be absent.
  void showslts(int32_t age, const std::optional<std::string>& content);
  // Named event.
  void onEvent(const std::string& str);
  // Short message on screen.
  void androidToast(const std::string& str);
  // Enters the host's game centre; `succcb` runs when the host reports success.
  void enterVivoGameCenter(Action succcb);
  // Interstitial (with its gates), then the host's exit.
  void exitGame();
  // Action run when the host asks for the exit callback.
  void reigstExitCb(Action ecb);

  // --- host callbacks (the only methods a host message may reach)
  void onVideoShow();       // a reward video started: notifies the stored receiver, start toast
  void onVideoComplete();   // watched to the end: runs the reward (action, else receiver), toast
  void onVideoClose();      // closed early: notifies every stored receiver, early-close toast
  void onVideoFailed();     // no video: notifies every stored receiver, failure toast
  void onRetrurnBtnStr(const engine::MethodArg& str);  // self-ad descriptor to the latest requester
  void enterVivoGameCenterSucccess();  // runs the stored game-centre success action
  void corvexExitGame();    // logs and runs the registered exit action, if any

 private:
  void call_host(std::string_view method, std::span<const engine::HostArg> args = {});
  // The gate of ad type 0 (ads off): false when ads are on; otherwise runs `at_once` (the answer a
  // request gets at once, if any), logs `line` (unless empty) and returns true: the request stops.
  bool ads_off(std::string_view line = "==ggtype == 0==", const std::function<void()>& at_once = {});
  // Shared gate and cooldown of the interstitial forms; true when the request may go out.
  bool insert_allowed();
  std::string toast(const char* domestic, const char* overseas) const;
  void log(std::string line);
};

}  // namespace ads
