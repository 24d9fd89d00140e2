/*
 * Keeps text entries in a map that mirrors one prefix of the browser's storage. The constructor
 * probes the storage and loads what is there; afterwards reads come from the map, while set and
 * remove change the map first and then the browser. A failed probe clears kept_, and from then on
 * the browser is left alone.
 */
#include "platform/web/browser_storage.h"

#include <nlohmann/json.hpp>

#include "platform/web/js_text.h"

extern "C" {
char* cpweb_storage_problem(const char* probe);
char* cpweb_storage_keys(const char* prefix);
char* cpweb_storage_get(const char* key);
char* cpweb_storage_set(const char* key, const char* value);
void cpweb_storage_remove(const char* key);
}

namespace platform {
BrowserStorage::BrowserStorage(engine::Log& log, std::string name)
    : log_(log), name_(std::move(name)), prefix_("cubepaint/" + name_ + "/") {
  if (std::string why = take_js_text(cpweb_storage_problem((prefix_ + "~probe").c_str())); !why.empty()) {
    kept_ = false;
    log_.write(name_ + ": the browser stores nothing for this page (" + why + "); kept in memory for this run only",
               engine::Severity::warning);
    return;
  }
  nlohmann::json keys = nlohmann::json::parse(take_js_text(cpweb_storage_keys(prefix_.c_str())), nullptr, false);
  // Parsing is told not to throw: bad text gives a discarded value, which is no array, and the map
  // starts empty.
  if (!keys.is_array()) return;
  for (const auto& k : keys) {
    if (!k.is_string()) continue;
    const std::string full = k.get<std::string>();
    char* value = cpweb_storage_get(full.c_str());
    if (value == nullptr) continue;  // removed meanwhile by another tab
    // Without the prefix, the map's keys are the ones callers pass to set and remove.
    entries_[full.substr(prefix_.size())] = take_js_text(value);
  }
}

bool BrowserStorage::set(std::string_view key, std::string value) {
  const std::string stored = stored_key(key);
  entries_[std::string(key)] = value;
  if (!kept_) return false;
  std::string why = take_js_text(cpweb_storage_set(stored.c_str(), value.c_str()));
  if (why.empty()) return true;
  if (!told_refused_)
    log_.write(name_ + ": the browser refused to store '" + std::string(key) + "' (" + why +
                   "); it and what the browser refuses after it are kept for this run only",
               engine::Severity::warning);
  // Set on the first refusal, so later ones return false without another log line.
  told_refused_ = true;
  return false;
}

void BrowserStorage::remove(std::string_view key) {
  entries_.erase(std::string(key));
  if (kept_) cpweb_storage_remove(stored_key(key).c_str());
}

}  // namespace platform
