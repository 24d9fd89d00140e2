// ADManager: creation, first-frame step, real-time pacing, timed actions, banner, interstitials.
#include "ads/ADManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

#include "engine/error_boundary.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace ads {

// A weak handle: once the registered manager is destroyed it reads as empty, so on_create of a
// later one can register itself.
engine::Ref<ADManager> ADManager::_instance;

namespace {

// The placeholders under "Canvas_AD", in the order the first frame looks them up.
constexpr std::array<std::string_view, 8> kPlaceholders = {
    "ADTest/native",    "ADTest/nativeImg", "Image",       "ADTest/InsertTest",
    "ADTest/bannerTest", "ADTest/videoTest", "ADTest/InsertVideo", "ADTest/gameCenterDialog"};

std::string general(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", double(v));
  return buf;
}

}  // namespace

// The table is built on the first call and shared afterwards. "logo" is listed because on_start
// schedules that method by name; the two strings must stay equal.
std::span<const engine::Method> ADManager::methods() const {
  static const engine::Method table[] = {
      engine::host_callback("onVideoShow", &ADManager::onVideoShow),
      engine::host_callback("onVideoComplete", &ADManager::onVideoComplete),
      engine::host_callback("onVideoClose", &ADManager::onVideoClose),
      engine::host_callback("onVideoFailed", &ADManager::onVideoFailed),
      engine::host_callback("onRetrurnBtnStr", &ADManager::onRetrurnBtnStr),
      engine::host_callback("enterVivoGameCenterSucccess", &ADManager::enterVivoGameCenterSucccess),
      engine::host_callback("corvexExitGame", &ADManager::corvexExitGame),
      engine::Method("logo", &ADManager::logo),
  };
  return table;
}

void ADManager::log(std::string line) { world().log().write(std::move(line)); }

// Each request goes to the one host class named in `calssl`, so changing that scene value
// redirects them all.
void ADManager::call_host(std::string_view method, std::span<const engine::HostArg> args) {
  world().host().call_static(calssl, method, args);
}

void ADManager::on_create() {
  log("===awake==");
  if (!_instance) {
    _instance = this;
  } else {
    world().destroy(object());
  }
  if (object().parent() == nullptr) {
    world().keep_across_scenes(object());
  } else {
    log("ADManager on '" + object().name() + "' not kept across scenes: it is not a root object");
  }
  // Must be set before the query below, because getGGType reads it to apply the overseas rule. CN
  // and APP both count as domestic here.
  isGuoNei = Locale_area != gnhw::EN;
  ggtype = getGGType();  // a failing query propagates; the configured ggtype stays
}

// The host is asked in every region, but overseas its answer is replaced by 3. An answer of 0
// therefore turns ads off only in the domestic region.
int ADManager::getGGType() {
  ggtype = world().host().query_int("getGGtype");
  if (!isGuoNei) ggtype = 3;
  log("==ggtype==" + std::to_string(ggtype));
  return ggtype;
}

void ADManager::on_start() {
  log("===Start==");
  // Seconds that must pass between two interstitials, chosen by ad type. Another type keeps the
  // field's current value, which is 0 by default and means no waiting.
  if (ggtype == 1) insertTimeLimit = 60;
  if (ggtype == 2) insertTimeLimit = 20;
  if (ggtype == 3) insertTimeLimit = 1;

  engine::SceneObject* canvas = object().find("Canvas_AD");
  // A missing placeholder, or a missing canvas, is only logged and leaves its handle empty; the
  // code that uses `logoimg` and `banerobj` checks for that. The other paths are looked up just to
  // report their absence.
  for (std::string_view path : kPlaceholders) {
    engine::SceneObject* found = canvas ? canvas->find(path) : nullptr;
    if (!found) log("ADManager: placeholder 'Canvas_AD/" + std::string(path) + "' not found");
    if (path == "Image") logoimg = found;
    if (path == "ADTest/bannerTest") banerobj = found;
  }

  if (engine::SceneObject* banner = banerobj.get()) {
    if (engine::RectElement* r = banner->rect()) {
      engine::Vec3 p = banner->position();
      // Raises the banner to half its own height: a rectangle 100 units high gets y = 50, while x
      // and z are kept.
      banner->set_position({p.x, 0.5f * r->rect_size().y, p.z});
    }
  }
  // With isApplication set, the cover stays in whatever state the scene gave it.
  if (!isApplication) {
    if (engine::SceneObject* cover = logoimg.get()) {
      if (isGuoNei) {
        cover->set_active(true);
        invoke("logo", 2.5f);
      } else {
        cover->set_active(false);
      }
    }
  }
  // Asks for the first banner right away; on_frame would otherwise wait a full `bannertimejg`
  // period before its first request.
  showBanner();
}

void ADManager::logo() {
  if (engine::SceneObject* cover = logoimg.get()) cover->set_active(false);
}

void ADManager::on_frame() {
  const float dt = world().time().real_delta;
  // This may end slightly below zero, which is why insert_allowed tests for a value above zero
  // rather than for equality.
  if (insertTimeCount > 0) insertTimeCount -= dt;

  bjgcount += dt;
  if (bjgcount >= bannertimejg) {
    // The counter restarts from zero instead of keeping the excess, so one long frame causes a
    // single request: with a period of 15, a count of 14.9 plus 0.3 refreshes once and the extra
    // 0.2 is dropped.
    bjgcount = 0;
    showBanner();
  }

  // Automatic interstitials run only overseas. The count restarts even when the shared cooldown
  // refuses the request, so the next attempt comes a whole `inserttime` later.
  if (!isGuoNei && hasInsert_Seconds) {
    insertcount += dt;
    if (insertcount >= inserttime) {
      insertcount = 0;
      showInsert();
    }
  }

  // Snapshot: actions added while this runs wait for the next frame.
  std::vector<Action> snapshot;
  // The pass walks over copies because a running action may call setTimeOut, which can reallocate
  // `times` and invalidate iterators into it.
  snapshot.reserve(times.size());
  for (auto& entry : times) snapshot.push_back(entry.first);
  for (const Action& a : snapshot) {
    // Looked up again by key, since an action run earlier in this pass may have changed the list;
    // an entry that is no longer there is skipped.
    auto it = std::find_if(times.begin(), times.end(), [&](auto& e) { return e.first == a; });
    if (it == times.end()) continue;
    it->second -= dt;
    if (it->second > 0) continue;
    // Copied out of the vector, as the call may add entries and leave `it` dangling.
    const Action run = it->first;
    // Dropped even when it fails, or it would fail again every frame.
    engine::call_game_code(world().log(), {.object = &object(), .component = this, .what = "timed action '" + run.routine + "'"}, run);
    // Erased by key after the run, not through `it`. The action still counts as pending while it
    // runs, so calling setTimeOut with the same key from inside it throws.
    std::erase_if(times, [&](auto& e) { return e.first == run; });
  }
}

// Keys compare target and routine but not the callable, so two different lambdas under one routine
// name on one component collide. A time of zero or less makes the action due the next time
// on_frame takes its snapshot.
void ADManager::setTimeOut(Action acb, float time) {
  for (auto& entry : times)
    if (entry.first == acb)
      throw std::logic_error("setTimeOut: action '" + acb.routine + "' is already pending");
  times.emplace_back(std::move(acb), time);
}

bool ADManager::ads_off(std::string_view line, const std::function<void()>& at_once) {
  if (ggtype != 0) return false;
  if (at_once) at_once();
  if (!line.empty()) log(std::string(line));
  return true;
}

void ADManager::showBanner() {
  if (ads_off("==ggtype=0=")) return;
  log("==showBanner==");
  call_host("showBanner");
}

// The cooldown starts when permission is given, whatever the host then does with the request. With
// a limit of 20, a request passes, one 5 seconds later is refused with about 15 left, and one
// after 20 seconds passes again. Ad type 0 is tested first, so a request stopped there starts no
// cooldown.
bool ADManager::insert_allowed() {
  if (ads_off()) return false;
  if (insertTimeCount > 0) {
    log("==插屏间隔未到==" + general(insertTimeCount));
    return false;
  }
  insertTimeCount = float(insertTimeLimit);
  return true;
}

void ADManager::showInsert() {
  if (!insert_allowed()) return;
  log("==showInsert==");
  call_host("showInsert");
}

void ADManager::showInsertIdIndex(int32_t id) {
  if (!insert_allowed()) return;
  log("==showInsertIdIndex==" + std::to_string(id));
  const engine::HostArg args[] = {id};
  call_host("showInsertIdIndex", args);
}

void ADManager::showInsertId(const std::string& id) {
  if (!insert_allowed()) return;
  log("==showInsertId==" + id);
  const engine::HostArg args[] = {std::optional<std::string>(id)};
  call_host("showInsertId", args);
}

void ADManager::showInsertCloseSize(int32_t size) {
  if (!insert_allowed()) return;
  log("==showInsert==");
  const engine::HostArg args[] = {size};
  call_host("showInsertSzie", args);
}

}  // namespace ads
