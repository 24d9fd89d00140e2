/*
 * Turns a level picture into coloured, labelled cubes and sets up the palette that goes with them.
 * SpawnCubes makes one cube per visible pixel and collects Listclr in the same pass; the later
 * passes find a cube's palette entry by comparing its colour with that list. Labels must therefore
 * be written before editColor replaces the picture colours. After the build, on_frame keeps
 * myboxes and mygems current, and PenController compares them to detect a win.
 */
#include "game/Spawner.h"

#include <algorithm>

#include "engine/grid.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/colors.h"
#include "game/gamemanager.h"

namespace game {

void Spawner::on_start() { SpawnCubes(); }

namespace {
// Copies only when the set changed: most frames it is the same, and a copy of thousands of
// handles each frame is the costliest part of a large level's frame.
void gather(std::vector<engine::ObjectRef>& into, const engine::ObjectList& found) {
  if (!found.same_as(into)) into = found.to_vector();
}

// Puts on the builder the lattice its cubes stand on (cell (0, 0) where pixel (0, 0)'s cube goes),
// so the renderer finds them by cell.
void lay_out_grid(engine::SceneObject& builder, int w, int h, float s, float z) {
  // Must match the position formula in SpawnCubes, integer halving included, or the renderer would
  // look for cubes in the wrong cells.
  const engine::Vec3 first{-(w / 2) * s, 0, -(h / 2) * s + z};
  const engine::Vec3 scale = builder.lossy_scale();
  auto lay_out = [&](engine::Grid& g) {
    g.origin = builder.world_matrix().inverse().transform_point(first);
    // Origin and pitch are in the builder's local space, so its scale is divided out: a spacing of
    // 1 under a scale of 2 gives a pitch of 0.5.
    g.pitch = {s / scale.x, s / scale.z};
    g.columns = w;
    g.rows = h;
  };
  // A grid already on the builder is rewritten instead of a second one being added.
  if (auto* grid = builder.get<engine::Grid>()) lay_out(*grid);
  else builder.add<engine::Grid>(lay_out);
}
}  // namespace

void Spawner::on_frame() {
  gather(myboxes, world().find_all_with_tag("box"));
  gather(mygems, world().find_all_with_tag("mygem"));
}

// A missing picture or cube template ends the build with a warning before any cube is made, and
// the pen's winlvl is then left as it was.
void Spawner::SpawnCubes() {
  auto& log = world().log();
  if (!pixelTex) {
    log.write("grid not built: the grid builder has no picture", engine::Severity::warning);
    return;
  }
  int w = pixelTex->width(), h = pixelTex->height();
  log.write(std::to_string(w) + " // width ");
  engine::SceneObject* cube = cubePrefab.get();
  if (!cube) {
    log.write("grid not built: the grid builder has no cube template", engine::Severity::warning);
    return;
  }
  float s = spacing;
  lay_out_grid(object(), w, h, s, zPos);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      engine::Color p = pixelTex->pixel(x, y);
      // A fully transparent pixel is a hole: it gets neither a cube nor a palette entry.
      if (p.a == 0) continue;
      // The first visible pixel seeds the list and is then found by the lookup, so it is not added
      // twice. Pixels red, blue, red give red index 0 and blue index 1.
      if (Listclr.empty()) Listclr.push_back(p);
      check = palette_index(Listclr, p) >= 0;
      if (!check) Listclr.push_back(p);
      check = false;
      // w / 2 is an integer division. With a spacing of 1, a width of 5 puts x from -2 to 2, and a
      // width of 4 from -2 to 1.
      engine::Vec3 at{x * s - (w / 2) * s, 0, y * s - (h / 2) * s + zPos};
      auto& c = world().instantiate(*cube, {.parent = &object(), .position = at, .rotation = engine::Quat{}});
      // The cube carries the picture's own colour for now, since addnumber and editColor identify
      // its entry by it.
      if (auto* r = c.get<engine::MeshRenderer>()) r->color = p;
    }
  }
  addnumber();
  editColor();
  addBtnClr();
  firtcolor();
  if (auto* pen = world().find_first<PenController>()) pen->winlvl = false;
}

// Without a game manager the letter list is empty, leaving nine labels; index 9 then reads "10"
// and raises the warning. The flag keeps this to one message per build instead of one per cube.
void Spawner::addnumber() {
  auto* gm = gamemanager::instance.get();
  static const std::vector<std::string> none;
  const auto& alpha = gm ? gm->alpha : none;
  bool short_labels = false;
  for (const auto& ref : world().find_all_with_tag("box")) {
    auto* cube = ref.get();
    auto* r = cube ? cube->get<engine::MeshRenderer>() : nullptr;
    auto* face = cube ? cube->child(0) : nullptr;
    auto* label = face ? face->get<engine::Label3D>() : nullptr;
    if (!r || !label) continue;
    for (size_t k = 0; k < Listclr.size(); ++k) {
      if (!colors_equal(r->color, Listclr[k])) continue;
      label->text = label_of(k, alpha);
      short_labels = short_labels || k >= label_count(alpha);
      txt = label;
    }
  }
  if (short_labels)
    world().log().write("palette of " + std::to_string(Listclr.size()) + " colours has more entries than labels", engine::Severity::warning);
}

void Spawner::editColor() {
  bool short_hints = false;
  for (const auto& ref : world().find_all_with_tag("box")) {
    auto* cube = ref.get();
    auto* r = cube ? cube->get<engine::MeshRenderer>() : nullptr;
    if (!r) continue;
    for (size_t k = 0; k < Listclr.size(); ++k) {
      if (!colors_equal(r->color, Listclr[k])) continue;
      // With three hint colours and five palette entries, indices 3 and 4 have no hint and only
      // set the warning flag.
      if (k < mycolorlist.size()) r->color = mycolorlist[k];
      else short_hints = true;
    }
  }
  if (short_hints)
    world().log().write("palette of " + std::to_string(Listclr.size()) + " colours has more entries than hint colours", engine::Severity::warning);
}

// Buttons show the picture's colours from Listclr, not the hint colours. Their text comes from
// label_of with the same list as the cubes' labels, because the pen matches cubes by comparing
// label strings.
void Spawner::addBtnClr() {
  auto* gm = gamemanager::instance.get();
  auto* tmpl = gm ? gm->btnClr.get() : nullptr;
  auto* parent = gm ? gm->contentScrl.get() : nullptr;
  if (!tmpl || !parent) return;
  for (size_t k = 0; k < Listclr.size(); ++k) {
    auto& b = world().instantiate(*tmpl, {.parent = parent, .position = {}, .rotation = {}});
    if (auto* img = b.get<engine::Image>()) img->color = Listclr[k];
    if (auto* face = b.child(0))
      if (auto* t = face->get<engine::Text>()) t->text = label_of(k, gm->alpha);
  }
}

// The literal "1" equals label_of for index 0 and has to stay so, or the pen would not match the
// first colour's cubes. An empty palette leaves the pen and the displays unchanged.
void Spawner::firtcolor() {
  if (Listclr.empty()) {
    world().log().write("no first colour: the picture has no opaque pixel", engine::Severity::warning);
    return;
  }
  engine::Color c = Listclr[0];
  if (auto* pen = world().find_first<PenController>()) {
    pen->activeColor = c;
    pen->activeNumber = "1";
  }
  if (auto* marker = world().find_with_tag("pengem"))
    if (auto* r = marker->get<engine::MeshRenderer>()) r->color = c;
  if (auto* gm = gamemanager::instance.get()) {
    if (auto* img = gm->showActiveColor.get()) img->color = c;
    if (auto* t = gm->showActiveNumber.get()) t->text = "1";
  }
}

}  // namespace game
