#pragma once
// The one error boundary around calls into game code (hooks, delayed calls, routines, host
// messages, button clicks, downloads' callbacks, scene builders): what the call throws is logged
// as "error in <object> (<component type>) <what>: <reason>" and the caller goes on.
#include <exception>
#include <string>
#include <string_view>

namespace engine {

class Component;
class Log;
class SceneObject;

// Who was called, and for what ("on_frame", "click", "scene 'game' builder"); object and
// component may be null.
struct CallSite {
  const SceneObject* object = nullptr;
  const Component* component = nullptr;
  std::string_view what{};
};

// The demangled type of `c` ("game::Spawner").
std::string type_name(const Component& c);
// Writes the error line of a call that threw, at error severity.
void log_game_error(Log& log, const CallSite& site, std::string_view why);

// Runs `fn`; returns false, once the error is logged, when it threw.
template <class F>
bool call_game_code(Log& log, const CallSite& site, F&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    log_game_error(log, site, e.what());
  } catch (...) {
    log_game_error(log, site, "unknown error");
  }
  return false;
}

}  // namespace engine
