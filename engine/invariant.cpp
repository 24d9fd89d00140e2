/*
 * Reports a broken rule on stderr and aborts; the explicit length prints a view lacking a
 * terminator.
 */
#include "engine/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void invariant_failed(std::string_view rule, const char* file, int line) {
  std::fprintf(stderr, "engine invariant broken at %s:%d: %.*s\n", file, line, int(rule.size()), rule.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine::detail
