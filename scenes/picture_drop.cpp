// Pictures dropped on the window: where they are kept, how they become levels (the catalogue's
// reader), where the new level goes (the catalogue, the panel, the helps) and what the player is
// told.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/printable.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/gamemanager.h"
#include "helps/in_language.h"
#include "helps/level_panel_state.h"
#include "helps/paint_helps.h"
#include "helps/picture_drop.h"
#include "scenes/game_parts.h"

namespace scenes {

namespace {

using helps::DropOutcome;
using helps::Refusal;

using helps::Words;

// Why a file was refused; "{file}" is its name.
Words refusal_words(Refusal r) {
  // No default label, so a compiler that warns about unhandled enumerators can point out a refusal
  // added without words.
  switch (r) {
    case Refusal::missing: return {"\"{file}\" can't be found", "找不到“{file}”"};
    case Refusal::link:
      return {"\"{file}\" is a link: drop the picture itself", "“{file}”是链接，请拖入图片本身"};
    case Refusal::folder:
      return {"\"{file}\" is a folder, not a picture", "“{file}”是文件夹，不是图片"};
    case Refusal::not_a_file:
      return {"\"{file}\" is not a picture file", "“{file}”不是图片文件"};
    case Refusal::too_large: return {"\"{file}\" is too large", "“{file}”太大了"};
    case Refusal::not_a_picture:
      return {"\"{file}\" is not a PNG or JPEG picture", "“{file}”不是 PNG 或 JPEG 图片"};
    case Refusal::damaged:
      return {"\"{file}\" is damaged and can't be read", "“{file}”已损坏，无法读取"};
    case Refusal::empty:
      return {"\"{file}\" has too little to paint", "“{file}”可涂的内容太少"};
    case Refusal::not_saved: return {"\"{file}\" could not be saved", "无法保存“{file}”"};
    case Refusal::none: break;
  }
  // Reached for Refusal::none, which say_one sorts out before it calls here.
  return {"", ""};
}

const Words kAdded{"Picture added: level {n}", "图片已添加：关卡 {n}"};
const Words kAlready{"Already in your levels: level {n}", "这幅图片已在：关卡 {n}"};
const Words kSeveral{"{k} of {m} pictures added", "已添加 {k}/{m} 幅图片"};

// Replaces every `key` in `text`. The search resumes after the inserted value, so a value that
// contains the key is not expanded again: a file named "{file}.png" appears as it is instead of
// looping forever. `key` must not be empty.
std::string replaced(std::string text, std::string_view key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

// A file name short enough for a toast, cut between whole characters.
std::string short_name(const std::string& name) {
  // Counted in characters, not bytes, so a Chinese name gets as many as a Latin one.
  constexpr size_t kMost = 24;
  std::string shown = engine::printable(name);
  size_t chars = 0, i = 0;
  while (i < shown.size() && chars < kMost) {
    size_t n = engine::utf8_sequence(shown, i);
    // Where no sequence length is given, one byte is stepped over, so `i` still moves on.
    i += n ? n : 1;
    ++chars;
  }
  // Bytes left over mean the name was cut: 24 characters are shown whole, 25 become the first 24
  // and an ellipsis.
  return i < shown.size() ? shown.substr(0, i) + helps::in_language("...", "…") : shown;
}

std::string say_one(const DropOutcome& o) {
  // The refusal is tested first; `added` and `level` are read only for a picture that was
  // accepted.
  if (o.refusal != Refusal::none) {
    return replaced(helps::in_language(refusal_words(o.refusal)), "{file}", short_name(o.name));
  }
  return replaced(helps::in_language(o.added ? kAdded : kAlready), "{n}", std::to_string(o.level));
}

// One outcome gets its own sentence, several get a count and the first refusal only. One added,
// one already there and one too large give "1 of 3 pictures added. " and then the words for the
// large one: the picture already there counts in the total but not as added.
std::string say(const std::vector<DropOutcome>& outcomes) {
  if (outcomes.size() == 1) return say_one(outcomes[0]);
  size_t added = 0;
  const DropOutcome* refused = nullptr;
  for (const DropOutcome& o : outcomes) {
    added += o.added;
    if (!refused && o.refusal != Refusal::none) refused = &o;
  }
  std::string text = replaced(helps::in_language(kSeveral), "{k}", std::to_string(added));
  text = replaced(text, "{m}", std::to_string(outcomes.size()));
  return refused ? text + helps::in_language(". ", "。") + say_one(*refused) : text;
}

}  // namespace

// Call this once the canvas, the level panel and the level list are in `parts`: the handles are
// copied here, and the size dialog built at the end needs the canvas.
void build_picture_drop(engine::World& w, GameSceneParts& parts, const std::string& folder, const LevelLimits& limits) {
  // The callbacks run after this function has returned, so they hold handles and test what get()
  // gives on each use.
  engine::Ref<helps::LevelPanelState> panel = parts.levels_panel ? parts.levels_panel->get<helps::LevelPanelState>() : nullptr;
  engine::ObjectRef levels = parts.levels, levels_panel = parts.levels_panel;
  auto& drop = w.create("PictureDrop");
  drop.add<helps::PictureDrop>([&](helps::PictureDrop& d) {
    d.folder = folder;
    d.max_bytes = limits.max_bytes;
    // `limits` is copied into each callback because the parameter is only a reference; the world
    // is held by reference and must outlive the component.
    d.decode = [&w, limits](const std::string& path, const std::string& file) {
      return read_picture_file(w.resources(), path, file, limits);
    };
    d.level = [limits](helps::LevelRead decoded) { return level_from(std::move(decoded), limits); };
    d.problem = [limits](const engine::Texture& picture) { return level_problem(picture, limits); };
    // The size dialog matches choices to its cards by these same three sides, so a side changed
    // here needs its card changed there too.
    d.sizes = {.sides = {kSmallSide, kMediumSide, kLargeSide},
               .playable = kLargeSide,
               .max_side = limits.side(),
               .max_colors = limits.colours()};
    // Returns the number add_level gives, or 0 without a game manager, in which case the panel is
    // left untouched.
    d.add = [&w, panel, levels, levels_panel](const helps::LevelRead& level) -> size_t {
      auto* gm = game::gamemanager::instance.get();
      if (!gm) return 0;
      size_t n = gm->add_level(level.thumbnail, level.picture);
      if (auto* p = panel.get()) p->levels.push_back({level.picture, level.file});
      // The placeholder goes with the first level added; later calls find none and skip this.
      if (auto* p = levels_panel.get())
        if (auto* empty = p->find("Empty")) w.destroy(*empty);
      // The new card in view: the grid scrolls to its end (the scroll is clamped to the content).
      if (auto* l = levels.get())
        if (auto* grid = l->get<engine::ScrollContent>()) grid->scroll.y = 1e9f;
      return n;
    };
    d.say = say;
  });
  // Comes after the component is added, because the dialog sets its `ask` callback and its buttons
  // call choose and cancel on it.
  build_picture_size_dialog(w, parts, drop.get<helps::PictureDrop>());
}

}  // namespace scenes
