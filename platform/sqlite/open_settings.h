#pragma once
// Picks the settings folder, opens settings.db there, moves a damaged database aside, and falls
// back to in-memory settings and paintings (with a log line) when no database can be used.
#include <memory>
#include <optional>
#include <string>

#include "engine/log.h"
#include "engine/services.h"

namespace platform {

// The settings folder: `data_dir` when given, else $XDG_DATA_HOME/cubepaint, else
// $HOME/.local/share/cubepaint; nothing when none of them is known.
std::optional<std::string> settings_folder(const std::string& data_dir);

// What the settings database keeps: the settings and the paintings, both in settings.db (or both
// in memory when no database can be used). Neither is null.
struct Stores {
  std::shared_ptr<engine::SettingsStore> settings;
  std::shared_ptr<engine::PaintingStore> paintings;
};

// The stores for this run. `log` must outlive them.
Stores open_stores(const std::string& data_dir, engine::Log& log);
// The settings store alone (open_stores(...).settings).
std::shared_ptr<engine::SettingsStore> open_settings(const std::string& data_dir, engine::Log& log);

}  // namespace platform
