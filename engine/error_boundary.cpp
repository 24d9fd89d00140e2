/*
 * Builds and logs the line for a game call that threw, leaving out the object or component when
 * the call site has none.
 */
#include "engine/error_boundary.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"

namespace engine {

std::string type_name(const Component& c) {
  const char* raw = typeid(c).name();
  int status = 0;
  // The buffer comes from malloc and is ours to free; on failure it is null, the raw name is used
  // and free does nothing.
  char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  std::string out = status == 0 && readable ? readable : raw;
  std::free(readable);
  return out;
}

void log_game_error(Log& log, const CallSite& site, std::string_view why) {
  std::string line = "error in ";
  if (site.object) line.append(site.object->name()).append(" ");
  if (site.component) line.append("(").append(type_name(*site.component)).append(") ");
  line.append(site.what).append(": ").append(why);
  log.write(std::move(line), Severity::error);
}

}  // namespace engine
