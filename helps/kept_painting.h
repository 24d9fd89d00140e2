#pragma once
// A picture's painting, kept as the player paints. On the grid builder: once the level is built
// it brings back what was painted of this picture before (the gems, and the won state of a
// finished picture), then writes the painting to the painting store at most once a second
// while it changes, and at once when the picture is finished, the level panel or the pause
// dialog shows, the level is left or the game ends. Paintings are kept by the picture's content
// (picture_key), so a renamed picture keeps its painting and a changed one starts afresh.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/services.h"

namespace engine {
class Texture;
}  // namespace engine
namespace game {
class boxgrid;
}  // namespace game

namespace helps {

// A level of the catalogue: its picture and the file it came from.
struct LevelPicture {
  std::shared_ptr<engine::Texture> picture;
  std::string file;
};

// The key a picture's painting is kept under: its size and the content hash of its pixels.
std::string picture_key(const engine::Texture& picture);
// Pixels of `picture` that become cubes (alpha above 0).
size_t cube_count(const engine::Texture& picture);
// Why `painting` can't be a painting of `picture` (another size, a painted pixel without a
// cube), or empty when it can.
std::string painting_problem(const engine::Painting& painting, const engine::Texture& picture);
// The painting kept under `key` (picture_key(picture)) when it fits `picture`; otherwise none,
// with a log line naming the picture when a painting was found that doesn't fit.
std::optional<engine::Painting> kept_painting_of(engine::World& world, const engine::Texture& picture,
                                                 const std::string& key);

class KeptPainting : public engine::ComponentOf<KeptPainting> {
 public:
  float batch_seconds = 1;  // while painting, at most one write this often (real time)

  KeptPainting() = default;
  KeptPainting(const KeptPainting& other);
  // The game ends without hooks: what is not written yet is written here.
  ~KeptPainting() override;

  // After the grid builder's own start: brings the painting back.
  void on_start() override;
  void on_frame() override;
  // The level is left: writes what is not written yet.
  void on_destroy() override;

  // Starts the picture over: the gems go, no cube is painted, the level can be won again. The
  // hints had so far stay counted (the free ones are per picture).
  void restart();
  // Hints the player had in this picture, and one more (written at once).
  int hints() const { return painting_.hints; }
  void add_hint();
  // Cubes painted now, of all the picture's cubes.
  size_t painted() const { return painting_.count(); }
  size_t cubes() const { return cells_.size(); }
  const std::string& key() const { return key_; }

 private:
  struct Cell {
    engine::Ref<game::boxgrid> box;
    int32_t x = 0, y = 0;
  };
  void gather_cells();
  void restore(const engine::Painting& kept);
  // Reads the cubes' painted flags into painting_; true when that changed it.
  bool read_cells();
  void write();

  std::shared_ptr<engine::PaintingStore> store_;
  std::string key_;
  std::vector<Cell> cells_;
  engine::Painting painting_;
  size_t gems_ = size_t(-1);  // gems in the world when the cells were last read
  bool dirty_ = false;        // painting_ differs from what was written
  bool finished_ = false;     // every cube painted, as last read
  double written_at_ = -1e9;  // real time of the last write
};

}  // namespace helps
