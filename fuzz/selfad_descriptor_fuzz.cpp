// The self-ad descriptor from the host, and the picture locations it names, on hostile text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "selfad/descriptor.h"

namespace {

constexpr std::string_view kRoot = "/game/assets/streaming";

// A file location lies below the root and has no ".." segment left.
bool inside_root(const std::string& location) {
  if (location.rfind(std::string(kRoot) + "/", 0) != 0 || location.size() == kRoot.size() + 1) return false;
  for (size_t start = 0; start <= location.size();) {
    size_t end = location.find('/', start);
    if (end == std::string::npos) end = location.size();
    if (location.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  selfad::Descriptor d = selfad::parse_descriptor(text);
  // What goes to the log is printable and short, whatever the host sent.
  auto loggable = [](const std::string& line) {
    if (line.size() > 400) __builtin_trap();
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) __builtin_trap();
  };
  for (const std::string& p : d.problems) loggable(p);
  for (const auto& [key, value] : d.fields) {
    if (key.empty() || value.find(';') != std::string::npos || value.find(',') != std::string::npos) __builtin_trap();
    selfad::PictureSource s = selfad::picture_source(value, std::string(kRoot));
    loggable(s.refusal);
    if (!s.ok()) continue;
    // Accepted: the URL itself (http or https), or a file path inside the streaming assets.
    if (s.location != value || s.location.front() == '/') {
      if (!inside_root(s.location)) __builtin_trap();
    } else {
      std::string scheme = s.location.substr(0, s.location.find("://"));
      for (char& c : scheme) c = char(c | 0x20);
      if (scheme != "http" && scheme != "https") __builtin_trap();
    }
  }
  (void)d.value("img");
  return 0;
}
