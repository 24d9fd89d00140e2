#pragma once
// One namespace of the browser's localStorage (js/storage.js): text values under text keys, each
// stored as "cubepaint/<namespace>/<key>", so the game's tables (settings, and others later) and
// other pages' entries never meet. When the browser keeps nothing (storage off, refused to the
// page, or full) the namespace lives in memory for the run, and the log says so once.
#include <map>
#include <string>
#include <string_view>

#include "engine/log.h"

namespace platform {

class BrowserStorage {
 public:
  // Opens the namespace `name` ("settings") and reads what the browser holds of it.
  BrowserStorage(engine::Log& log, std::string name);

  // The entries read at opening and written since, by key.
  const std::map<std::string, std::string>& entries() const { return entries_; }
  // Stores a value; false (and the value kept in memory only) when the browser refused it.
  bool set(std::string_view key, std::string value);
  void remove(std::string_view key);
  // The browser keeps what is stored here (reloads see it).
  bool kept() const { return kept_; }
  // The key as stored in the browser.
  std::string stored_key(std::string_view key) const { return prefix_ + std::string(key); }

 private:
  engine::Log& log_;
  std::string name_;
  std::string prefix_;
  bool kept_ = true;
  bool told_refused_ = false;
  std::map<std::string, std::string> entries_;
};

}  // namespace platform
