#pragma once
// Boxes by key on square pages, packed by stb_rect_pack's skyline. A new box goes into the room
// left on the pages; when none is left, every box is packed anew (what removed boxes freed is
// taken back), into one more page when that is not enough. Nothing here knows GL.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class AtlasPacker {
 public:
  struct Spot {
    int page = 0, x = 0, y = 0;
  };
  AtlasPacker(int page_size, int max_pages);
  ~AtlasPacker();
  AtlasPacker(const AtlasPacker&) = delete;
  AtlasPacker& operator=(const AtlasPacker&) = delete;

  // A spot for box `key` (w x h) in the room left, or nullopt (then try place_anew()).
  std::optional<Spot> place(uint64_t key, int w, int h);
  // Packs every box and `key` anew on as many pages as it takes, up to the most; other boxes may
  // move (see find()). Nullopt, nothing moved, when even the most pages can't hold them.
  std::optional<Spot> place_anew(uint64_t key, int w, int h);
  // Packs the boxes anew on fewer pages when they fill less than half of one page fewer; true
  // when they moved.
  bool shrink();
  void remove(uint64_t key);
  // The spot of box `key`, or null.
  const Spot* find(uint64_t key) const;

  int page_size() const { return size_; }
  int pages() const { return int(pages_.size()); }
  int64_t used_area() const { return used_area_; }
  size_t boxes() const { return boxes_.size(); }

 private:
  struct Page;
  struct Box {
    int w = 0, h = 0;
    Spot spot;
  };
  // Every box (and `extra`, when given) on `pages` fresh pages; false, and nothing changed, when
  // they don't fit.
  bool pack_all(int pages, std::optional<std::pair<uint64_t, Box>> extra);

  int size_;
  int max_pages_;
  std::vector<std::unique_ptr<Page>> pages_;
  std::map<uint64_t, Box> boxes_;
  int64_t used_area_ = 0;
};

}  // namespace platform
