#pragma once
// Numbers written as text the same way with every standard library the game builds against
// (libc++ 14, used by the WebAssembly build, has no floating-point std::to_chars).
#include <string>

namespace engine {

// `v` in the shortest decimal form that reads back as the same float: a whole number as plain
// digits ("120", "-3"), anything else as printf's %g with as few digits as needed ("0.5",
// "1e+30"); "nan", "inf" and "-inf" for the rest.
std::string shortest_decimal(float v);

}  // namespace engine
