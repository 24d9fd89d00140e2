#include "helps/kept_painting.h"

#include <cmath>

#include "engine/content_hash.h"
#include "engine/grid.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/Spawner.h"
#include "game/boxgrid.h"
#include "game/colors.h"

namespace helps {

std::string picture_key(const engine::Texture& picture) {
  // The content hash of the pixels, not of the file: the same pixels give the same key whatever
  // the file is called or how it was compressed. The size goes in front, as the same bytes could
  // be another shape.
  return std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + ":" +
         engine::content_hash(picture.rgba());
}

size_t cube_count(const engine::Texture& picture) {
  size_t n = 0;
  const auto& rgba = picture.rgba();
  for (size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] > 0;
  return n;
}

std::string painting_problem(const engine::Painting& painting, const engine::Texture& picture) {
  if (!painting.well_formed()) return "its cells do not match its size";
  if (painting.width != picture.width() || painting.height != picture.height())
    return "it is " + std::to_string(painting.width) + " x " + std::to_string(painting.height) + ", the picture " +
           std::to_string(picture.width()) + " x " + std::to_string(picture.height());
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (painting.at(x, y) && picture.pixel(x, y).a == 0)
        return "it paints pixel " + std::to_string(x) + ", " + std::to_string(y) + ", which has no cube";
  return {};
}

std::optional<engine::Painting> kept_painting_of(engine::World& world, const engine::Texture& picture,
                                                 const std::string& key) {
  std::optional<engine::Painting> kept = world.paintings().load(key);
  if (!kept) return std::nullopt;
  if (std::string why = painting_problem(*kept, picture); !why.empty()) {
    world.log().write("painting of '" + picture.name() + "' (" + key + ") skipped: " + why, engine::Severity::warning);
    return std::nullopt;
  }
  return kept;
}

// A copy (a level's builder from its template) starts with nothing of the original's state.
KeptPainting::KeptPainting(const KeptPainting& other) : ComponentOf(other), batch_seconds(other.batch_seconds) {}

KeptPainting::~KeptPainting() {
  // No logging: the world's log may be going too.
  if (dirty_ && store_ && !key_.empty()) store_->save(key_, painting_);
}

void KeptPainting::on_start() {
  auto* sp = object().get<game::Spawner>();
  if (!sp || !sp->pixelTex) return;
  const engine::Texture& picture = *sp->pixelTex;
  store_ = world().services().paintings;
  key_ = picture_key(picture);
  painting_ = engine::Painting::blank(picture.width(), picture.height());
  gather_cells();
  if (std::optional<engine::Painting> kept = kept_painting_of(world(), picture, key_)) restore(*kept);
  gems_ = world().find_all_with_tag("mygem").size();
}

void KeptPainting::gather_cells() {
  auto* sp = object().get<game::Spawner>();
  auto* grid = object().get<engine::Grid>();
  const engine::Texture& picture = *sp->pixelTex;
  const int w = picture.width(), h = picture.height();
  cells_.clear();
  if (!grid || grid->pitch.x == 0 || grid->pitch.y == 0) return;
  // Each cube's cell of the builder's lattice, which is its pixel.
  for (size_t i = 0; i < object().child_count(); ++i) {
    engine::SceneObject* cube = object().child(i);
    auto* box = cube->get<game::boxgrid>();
    if (!box || cube->tag() != "box") continue;
    engine::Vec3 p = cube->local_position() - grid->origin;
    int x = int(std::lround(p.x / grid->pitch.x)), y = int(std::lround(p.z / grid->pitch.y));
    if (x < 0 || y < 0 || x >= w || y >= h) continue;
    cells_.push_back({box, x, y});
  }
}

void KeptPainting::restore(const engine::Painting& kept) {
  auto* sp = object().get<game::Spawner>();
  auto* pen = world().find_first<game::PenController>();
  painting_.hints = kept.hints;
  size_t restored = 0;
  for (const Cell& c : cells_) {
    auto* box = c.box.get();
    if (!box || !kept.at(c.x, c.y)) continue;
    box->vide = true;
    painting_.set(c.x, c.y, true);
    ++restored;
    if (!pen) continue;
    // The gem the pen would have placed: on the cube, in its palette entry's colour.
    int k = game::palette_index(sp->Listclr, sp->pixelTex->pixel(c.x, c.y));
    pen->place_gem(box->object(), k >= 0 ? std::optional(sp->Listclr[size_t(k)]) : std::nullopt);
  }
  finished_ = restored == cells_.size() && !cells_.empty();
  // A finished picture opens as won: no second win, no completion test.
  if (finished_ && pen) pen->winlvl = true;
  world().log().write("painting of '" + sp->pixelTex->name() + "' brought back: " + std::to_string(restored) + " of " +
                      std::to_string(cells_.size()) + " cubes painted, " + std::to_string(kept.hints) + " hints had");
}

bool KeptPainting::read_cells() {
  bool changed = false;
  size_t painted = 0;
  for (const Cell& c : cells_) {
    auto* box = c.box.get();
    bool on = box && box->vide;
    painted += on;
    if (painting_.at(c.x, c.y) != on) {
      painting_.set(c.x, c.y, on);
      changed = true;
    }
  }
  finished_ = painted == cells_.size() && !cells_.empty();
  return changed;
}

void KeptPainting::on_frame() {
  if (key_.empty()) return;
  auto& w = world();
  // The pen marks a cube painted a moment before its gem appears: a new gem count is the sign
  // to read the cubes again.
  size_t gems = w.find_all_with_tag("mygem").size();
  if (gems != gems_) {
    gems_ = gems;
    if (read_cells()) dirty_ = true;
  }
  if (!dirty_) return;
  auto* pen = w.find_first<game::PenController>();
  const bool now = finished_ || (pen && pen->winlvl) || w.find("LevelsPanel") || w.time().time_scale == 0;
  if (now || w.time().real_time - written_at_ >= double(batch_seconds)) write();
}

void KeptPainting::on_destroy() {
  if (key_.empty()) return;
  if (read_cells()) dirty_ = true;
  if (dirty_) write();
}

void KeptPainting::write() {
  if (!store_) return;
  if (painting_.count() == 0 && painting_.hints == 0) store_->remove(key_);
  else store_->save(key_, painting_);
  dirty_ = false;
  written_at_ = world().time().real_time;
  world().log().write("painting kept: " + key_ + " " + std::to_string(painting_.count()) + " of " +
                      std::to_string(cells_.size()) + " cubes");
}

void KeptPainting::add_hint() {
  ++painting_.hints;
  read_cells();
  write();
}

void KeptPainting::restart() {
  if (key_.empty()) return;
  auto& w = world();
  for (const Cell& c : cells_)
    if (auto* box = c.box.get()) box->vide = false;
  for (const auto& ref : w.find_all_with_tag("mygem"))
    if (auto* g = ref.get(); g && g->parent() == &object()) w.destroy(*g);
  // The builder's gems as gathered this frame are going: the completion test must not count them.
  if (auto* sp = object().get<game::Spawner>()) sp->mygems.clear();
  if (auto* pen = w.find_first<game::PenController>()) pen->winlvl = false;
  read_cells();
  write();
  w.log().write("painting of '" + key_ + "' started over");
}

}  // namespace helps
