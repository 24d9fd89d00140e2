// Escape, or a phone's back key, goes back one step from whatever shows on top (the engine hands
// the press to the topmost BackHandler): in a level it pauses, in the pause dialog it resumes, on
// the level panel it asks "Quit?", in a dialog it does what its closing button does. Each step
// clicks that button, so it runs what a press of it runs. Covers take the press and do nothing.
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/game_parts.h"

namespace scenes {

namespace {

void on_back(engine::SceneObject* o, std::function<void()> step) {
  if (o) o->add<engine::BackHandler>().on_back = std::move(step);
}

// Clicks the button at `path` under `root`, as a press of it does.
std::function<void()> click(engine::SceneObject* root, const std::string& path) {
  engine::ObjectRef ref = root;
  return [ref, path] {
    auto* r = ref.get();
    auto* o = r ? r->find(path) : nullptr;
    if (auto* b = o ? o->get<engine::Button>() : nullptr) b->click();
  };
}

}  // namespace

void build_back_steps(engine::World& w, GameSceneParts& parts) {
  on_back(parts.hud, click(parts.hud, "PauseButton"));
  on_back(parts.pause_panel, click(parts.pause_panel, "Card/Resume"));
  engine::ObjectRef quit = parts.quit_dialog;
  on_back(parts.levels_panel, [quit] {
    if (auto* q = quit.get()) q->set_active(true);
  });
  on_back(parts.quit_dialog, click(parts.quit_dialog, "Card/No"));
  on_back(parts.settings_dialog, click(parts.settings_dialog, "Card/Done"));
  on_back(parts.game_center_dialog, click(parts.game_center_dialog, "Card/Later"));
  on_back(parts.picture_size_dialog, click(parts.picture_size_dialog, "Card/Cancel"));
  // The covers the game starts under: no step back from them.
  if (parts.canvas) on_back(parts.canvas->find("Loading"), {});
  on_back(w.find("ADManager/Canvas_AD/Image"), {});
}

}  // namespace scenes
