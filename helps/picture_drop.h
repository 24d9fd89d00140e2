#pragma once
// A picture file dropped on the window becomes a level: it is copied into the pictures folder
// under its content hash, read as a level (scaled and reduced like every level) and put at the end
// of the level panel, with a toast; the same picture again is the level it already is. A file
// that can't be a level is refused with a toast saying why, and nothing changes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/resources.h"

namespace helps {

// Why a file can't be a level, as the player is told.
enum class Refusal { none, missing, link, folder, not_a_file, too_large, not_a_picture, damaged, empty, not_saved };

// A picture file read as a level, or why it can't be one.
struct LevelRead {
  std::string file{};                          // the level's file name
  std::shared_ptr<engine::Texture> picture{};  // made playable: scaled to the grid, colours reduced
  std::shared_ptr<engine::Sprite> thumbnail{};
  Refusal refusal = Refusal::none;
  std::string why{};  // for the log: why it was refused, or how it was made playable
  bool ok() const { return refusal == Refusal::none; }
};

// What became of a dropped file.
struct DropOutcome {
  std::string name{};  // the dropped file's name, for the message
  Refusal refusal = Refusal::none;
  size_t level = 0;     // its level number, when added or already there
  bool added = false;   // a new level
};

class PictureDrop : public engine::ComponentOf<PictureDrop> {
 public:
  std::string folder;     // where dropped pictures are kept
  size_t max_bytes = 0;   // largest file taken; 0 = 32 MiB
  // The picture file at `path` as a level named `file` (scenes: the catalogue's reader).
  std::function<LevelRead(const std::string& path, const std::string& file)> read;
  // Puts a new level at the end of the catalogue and the panel; returns its number.
  std::function<size_t(const LevelRead&)> add;
  // The toast for what became of this frame's drops (one or more).
  std::function<std::string(const std::vector<DropOutcome>&)> say;

  void on_frame() override;
  // Takes one file, as a drop of it does (without the toast).
  DropOutcome take(const std::string& path);
};

}  // namespace helps
