#pragma once
// engine::SettingsStore in the browser: the "settings" namespace of BrowserStorage, each value
// stored as its decimal text under the game's own key. An entry that is not a 32-bit whole number
// (damaged, or written by something else) is dropped at start with a log line naming it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/services.h"
#include "platform/web/browser_storage.h"

namespace platform {

class WebSettings : public engine::SettingsStore {
 public:
  explicit WebSettings(engine::Log& log);

  bool has(std::string_view key) const override;
  int32_t get(std::string_view key, int32_t fallback = 0) const override;
  void set(std::string_view key, int32_t value) override;
  void remove(std::string_view key) override;

  // The stored entries are kept across reloads (false: in memory for this run only).
  bool kept() const { return storage_.kept(); }

 private:
  BrowserStorage storage_;
  std::map<std::string, int32_t, std::less<>> values_;
};

}  // namespace platform
