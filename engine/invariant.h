#pragma once
// Checks of the engine's own invariants. A failed one is a bug of ours, never bad input: it
// names the broken rule and where, and aborts. Checked in debug and test builds (NDEBUG unset);
// release builds compile them out.
#include <string_view>

namespace engine::detail {
[[noreturn]] void invariant_failed(std::string_view rule, const char* file, int line);
}  // namespace engine::detail

#ifdef NDEBUG
#define ENGINE_INVARIANT(condition, rule) ((void)sizeof(!(condition)))  // names the condition, runs nothing
#else
#define ENGINE_INVARIANT(condition, rule) \
  ((condition) ? (void)0 : ::engine::detail::invariant_failed(rule, __FILE__, __LINE__))
#endif
