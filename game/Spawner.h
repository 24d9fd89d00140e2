#pragma once
// Grid builder of one level: turns the level's picture into labelled cubes in hint colours,
// makes the palette buttons and the first colour active, then gathers cubes and gems per frame.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace game {

class Spawner : public engine::ComponentOf<Spawner> {
 public:
  std::shared_ptr<engine::Texture> pixelTex;  // the level's picture
  engine::ObjectRef cubePrefab;               // cube template
  float zPos = 0;                             // added to every cube's z
  float spacing = 1;                          // distance between neighbouring cubes
  std::vector<engine::Color> Listclr;         // the palette, in order of first appearance
  bool check = false;
  engine::Ref<engine::Label3D> txt;           // the cube label written last
  std::vector<engine::ObjectRef> myboxes;     // active cubes, gathered every frame
  std::vector<engine::ObjectRef> mygems;      // active gems, gathered every frame
  std::vector<engine::Color> mycolorlist;     // hint colour per palette index

  // Builds the level.
  void on_start() override;
  // Gathers the cubes and gems.
  void on_frame() override;

  // Palette and cubes, labels, hint colours, palette buttons, first colour; re-arms the pen.
  void SpawnCubes();
  // Writes each cube's label on its child 0.
  void addnumber();
  // Repaints each cube in the hint colour of its palette entry.
  void editColor();
  // One palette button per palette entry.
  void addBtnClr();
  // Makes palette entry 0 the pen's active colour.
  void firtcolor();
};

}  // namespace game
