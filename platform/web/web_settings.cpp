/*
 * Keeps 32-bit settings in a map that mirrors the browser's storage. The constructor fills the map
 * from the stored texts; after that, lookups read the map alone, and each change goes to both.
 */
#include "platform/web/web_settings.h"

#include <charconv>
#include <vector>

#include "engine/printable.h"

namespace platform {
namespace {

// The value of a stored text exactly as set() writes it: decimal digits, a minus for negatives,
// no leading zeros, within 32 bits.
bool parse_value(const std::string& text, int32_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The round trip rejects texts that parse but that set() would not write: "007" gives 7, whose
  // text is "7". "12x" fails earlier, as parsing stops before the end.
  return ec == std::errc() && end == text.data() + text.size() && std::to_string(out) == text;
}

}  // namespace

WebSettings::WebSettings(engine::Log& log) : storage_(log, "settings") {
  std::vector<std::string> damaged;
  for (const auto& [key, text] : storage_.entries()) {
    int32_t v = 0;
    if (parse_value(text, v)) {
      values_[key] = v;
    } else {
      damaged.push_back(key);
      log.write("settings: stored entry '" + engine::printable(key) + "' dropped: '" + engine::printable(text) +
                    "' is not a 32-bit whole number",
                engine::Severity::warning);
    }
  }
  // Removed after the loop, so that the entries don't change while it walks them.
  for (const std::string& key : damaged) storage_.remove(key);
}

bool WebSettings::has(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t WebSettings::get(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void WebSettings::set(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
  storage_.set(key, std::to_string(value));
}

void WebSettings::remove(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  storage_.remove(key);
}

}  // namespace platform
