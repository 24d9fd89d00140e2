#pragma once
// A picture file dropped on the window becomes a level. One that can be played as it is (within
// the palette and a sitting's size) is copied into the pictures folder under its content hash and
// put at the end of the level panel at once, with a toast. One that would have to be reduced or
// scaled first asks the player how big it should become (the size dialog, one question at a time,
// game time held meanwhile): the level chosen is what is kept, a PNG named by the dropped file's
// content hash and its size, so its painting's key never depends on how reducing works next
// time; the same picture at the same size is one level, at two sizes two. Cancel keeps nothing.
// A file that can't be a level is refused with a toast saying why, and nothing changes.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/resources.h"
#include "helps/picture_sizes.h"

namespace helps {

// Why a file can't be a level, as the player is told.
enum class Refusal { none, missing, link, folder, not_a_file, too_large, not_a_picture, damaged, empty, not_saved };

// A picture file read as a level, or why it can't be one.
struct LevelRead {
  std::string file{};                          // the level's file name
  std::shared_ptr<engine::Texture> picture{};  // made playable: scaled to the grid, colours reduced
  std::shared_ptr<engine::Texture> decoded{};  // as the file holds it (also when only decoded)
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
  bool asked = false;   // waiting for the player to choose its size
};

// How big a dropped picture should become, as the size dialog asks it.
struct SizeQuestion {
  std::string name{};                 // the dropped file's name, for the messages
  std::string shown{};                // its path as the log writes it
  std::string hash{};                 // its content hash: the kept level's name begins with it
  std::vector<SizeChoice> choices{};  // smallest first
  std::vector<size_t> levels{};       // per choice, the level that already shows it, or 0
};

class PictureDrop : public engine::ComponentOf<PictureDrop> {
 public:
  std::string folder;     // where dropped pictures are kept
  size_t max_bytes = 0;   // largest file taken; 0 = 32 MiB
  PictureSizes sizes;     // what a picture that can't be played as it is may become
  // The picture file at `path`, named `file`, checked and decoded as it holds it (`decoded`)
  // (scenes: the catalogue's reader).
  std::function<LevelRead(const std::string& path, const std::string& file)> decode;
  // A decoded picture made a level, scaled and its colours reduced where it had to be.
  std::function<LevelRead(LevelRead decoded)> level;
  // Why a picture can't be a level, or empty (scenes: the catalogue's check).
  std::function<std::string(const engine::Texture&)> problem;
  // Puts a new level at the end of the catalogue and the panel; returns its number.
  std::function<size_t(const LevelRead&)> add;
  // The toast for what became of this frame's drops (one or more).
  std::function<std::string(const std::vector<DropOutcome>&)> say;
  // Shows the size dialog for `question`; null closes it.
  std::function<void(const SizeQuestion*)> ask;

  void on_frame() override;
  // A question left open gives the game its time back.
  void on_destroy() override;
  // Takes one file, as a drop of it does (without the toast); a picture to be reduced or scaled
  // becomes a question instead.
  DropOutcome take(const std::string& path);

  // The question the dialog shows, or null.
  const SizeQuestion* question() const { return questions_.empty() ? nullptr : &questions_.front(); }
  // The player's answer to it: choice `i` is kept as a level (with its toast), or nothing is.
  void choose(size_t i);
  void cancel();

 private:
  DropOutcome keep_choice(const SizeQuestion& q, size_t i);
  // Opens the dialog on the first question, or closes it when none is left.
  void show_question();
  void toast(const std::vector<DropOutcome>& outcomes);

  std::deque<SizeQuestion> questions_;
  bool holding_ = false;      // game time is held for the dialog
  float held_scale_ = 1;      // the time scale to give back
};

}  // namespace helps
