/*
 * Keeps keyed boxes on square pages and tracks their total area. place tries the existing pages in
 * order; place_anew falls back to pack_all, which lays everything out on new pages and swaps them
 * in only when all boxes fit. Removing a box frees its area in the count but not its room on the
 * page, which comes back only with a repack. After place_anew or a true shrink, spots fetched
 * earlier are out of date.
 */
#include "platform/sdl/atlas_packer.h"

#include <algorithm>
#include <utility>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>

namespace platform {

// The packer's context points into itself and into its nodes: a page stays where it was made.
struct AtlasPacker::Page {
  stbrp_context context{};
  std::vector<stbrp_node> nodes;
  // One node per pixel of width lets the packer work with exact widths instead of rounding them
  // up.
  explicit Page(int size) : nodes(size_t(size)) {
    stbrp_init_target(&context, size, size, nodes.data(), int(nodes.size()));
  }
  bool pack(stbrp_rect& r) { return stbrp_pack_rects(&context, &r, 1) != 0 && r.was_packed; }
};

// No page exists yet, so the first place finds no room and place_anew makes the first page.
AtlasPacker::AtlasPacker(int page_size, int max_pages) : size_(page_size), max_pages_(max_pages) {}

AtlasPacker::~AtlasPacker() = default;

std::optional<AtlasPacker::Spot> AtlasPacker::place(uint64_t key, int w, int h) {
  if (auto it = boxes_.find(key); it != boxes_.end()) {
    if (it->second.w == w && it->second.h == h) return it->second.spot;
    // A box whose size changed gives up its old entry first, even if no new spot is then found.
    remove(key);
  }
  if (w <= 0 || h <= 0 || w > size_ || h > size_) return std::nullopt;
  for (int p = 0; p < pages(); ++p) {
    stbrp_rect r{0, w, h, 0, 0, 0};
    if (!pages_[size_t(p)]->pack(r)) continue;
    Box& b = boxes_[key] = {w, h, {p, r.x, r.y}};
    used_area_ += int64_t(w) * h;
    return b.spot;
  }
  return std::nullopt;
}

std::optional<AtlasPacker::Spot> AtlasPacker::place_anew(uint64_t key, int w, int h) {
  if (auto spot = place(key, w, h)) return spot;
  if (w <= 0 || h <= 0 || w > size_ || h > size_) return std::nullopt;
  const int64_t page_area = int64_t(size_) * size_;
  const int64_t area = used_area_ + int64_t(w) * h;
  // Starts at the fewest pages the area allows, rounded up: with 1024-pixel pages, an area of
  // 1,090,000 over 1,048,576 starts at 2. place has already dropped any old entry for the key, so
  // it can't appear twice in pack_all.
  for (int n = std::max(1, int((area + page_area - 1) / page_area)); n <= max_pages_; ++n)
    if (pack_all(n, std::pair{key, Box{w, h, {}}})) return boxes_.at(key).spot;
  return std::nullopt;
}

bool AtlasPacker::shrink() {
  const int64_t page_area = int64_t(size_) * size_;
  // Three pages shrink to two once the boxes fill at most one page's area, which leaves slack
  // against growing again at once. A single page goes only when it is empty.
  if (pages() == 0 || used_area_ * 2 > page_area * (pages() - 1)) return false;
  if (boxes_.empty()) {
    pages_.clear();
    return true;
  }
  return pack_all(pages() - 1, std::nullopt);
}

void AtlasPacker::remove(uint64_t key) {
  auto it = boxes_.find(key);
  if (it == boxes_.end()) return;
  used_area_ -= int64_t(it->second.w) * it->second.h;
  boxes_.erase(it);
}

const AtlasPacker::Spot* AtlasPacker::find(uint64_t key) const {
  auto it = boxes_.find(key);
  return it == boxes_.end() ? nullptr : &it->second.spot;
}

bool AtlasPacker::pack_all(int pages, std::optional<std::pair<uint64_t, Box>> extra) {
  std::vector<std::pair<uint64_t, Box>> all(boxes_.begin(), boxes_.end());
  if (extra) all.push_back(*extra);
  std::vector<stbrp_rect> left;
  // The id is the index into all; it still finds the box after packed ones are dropped from the
  // list.
  for (size_t i = 0; i < all.size(); ++i) left.push_back({int(i), all[i].second.w, all[i].second.h, 0, 0, 0});
  std::vector<std::unique_ptr<Page>> fresh;
  for (int p = 0; p < pages && !left.empty(); ++p) {
    fresh.push_back(std::make_unique<Page>(size_));
    // All at once: the packer sorts them by height, which packs far tighter than one by one.
    stbrp_pack_rects(&fresh.back()->context, left.data(), int(left.size()));
    std::vector<stbrp_rect> next;
    for (const stbrp_rect& r : left) {
      if (r.was_packed) all[size_t(r.id)].second.spot = {p, r.x, r.y};
      else next.push_back(r);
    }
    left = std::move(next);
  }
  // Up to here only local copies have changed, so failing leaves pages and spots intact.
  if (!left.empty()) return false;
  while (int(fresh.size()) < pages) fresh.push_back(std::make_unique<Page>(size_));
  pages_ = std::move(fresh);
  if (extra) used_area_ += int64_t(extra->second.w) * extra->second.h;
  boxes_ = std::map<uint64_t, Box>(all.begin(), all.end());
  return true;
}

}  // namespace platform
