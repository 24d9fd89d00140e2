#pragma once
// The helps a player of colour-by-number games expects, drawn from the level as it stands: the
// unpainted cubes of the selected number are highlighted, each swatch shows how many of its cubes
// are left (a tick when none are) and which one is selected, and the top bar shows how much of the
// picture is painted.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object_list.h"
#include "engine/ref.h"

namespace engine {
class MeshRenderer;
}  // namespace engine
namespace game {
class boxgrid;
}  // namespace game

namespace helps {

class PaintHelps : public engine::ComponentOf<PaintHelps> {
 public:
  engine::ObjectRef palette, progress;  // the swatches' container; the top bar's progress
  engine::Color light_ink{1, 1, 1, 1};  // a swatch's label on a dark colour
  engine::Color dark_ink{0, 0, 0, 1};   // and on a light one
  engine::Color caption{0, 0, 0, 1};    // the progress line

  void on_frame() override;

 private:
  struct State {
    engine::ObjectId builder;
    size_t cubes = 0, gems = 0;
    std::string active;
    size_t swatches = 0;
    bool won = false;
    friend bool operator==(const State&, const State&) = default;
  };
  struct Cube {
    engine::Ref<game::boxgrid> box;
    engine::Ref<engine::MeshRenderer> look;
  };
  struct Label {
    std::vector<Cube> cubes;
    int left = 0;
  };

  void gather(const engine::ObjectList& cubes);
  void refresh(const std::string& label, bool on);
  void recount_all();
  size_t painted() const;
  engine::Color ink_on(engine::Color c) const;
  void show_swatches(engine::SceneObject* swatches, const std::string& active);
  void show_progress(size_t cubes);

  State last_{{}, size_t(-1), 0, {}, 0, false};
  std::unordered_map<std::string, Label> labels_;
};

}  // namespace helps
