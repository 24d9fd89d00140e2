/*
 * Picks a text's language and either fills in its "{}" or splits the text around it.
 */
#include "platform/desktop_host/host_texts.h"

namespace platform {

std::string say(const HostText& text, bool chinese, std::string_view number) {
  std::string s(chinese ? text.chinese : text.english);
  // Only the first "{}" is replaced; with no number given it simply vanishes.
  if (auto at = s.find("{}"); at != std::string::npos) s.replace(at, 2, number);
  return s;
}

std::pair<std::string, std::string> around_number(const HostText& text, bool chinese) {
  std::string s(chinese ? text.chinese : text.english);
  auto at = s.find("{}");
  // Without a placeholder the whole text becomes the prefix.
  if (at == std::string::npos) return {s, ""};
  return {s.substr(0, at), s.substr(at + 2)};
}

}  // namespace platform
