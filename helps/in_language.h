#pragma once
// Texts the game writes while it runs, in the language it shows.
#include <string>
#include <string_view>

namespace helps {

// `chinese` when the game shows Chinese, otherwise `english` (also without a language manager).
std::string in_language(std::string_view english, std::string_view chinese);

}  // namespace helps
