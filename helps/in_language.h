#pragma once
// Texts the game writes while it runs, in the language it shows.
#include <string>
#include <string_view>

namespace helps {

// `chinese` when the game shows Chinese, otherwise `english` (also without a language manager).
std::string in_language(std::string_view english, std::string_view chinese);

// A text the game writes while it runs, in both languages.
struct Words {
  std::string english, chinese;
};
inline std::string in_language(const Words& w) { return in_language(w.english, w.chinese); }

}  // namespace helps
