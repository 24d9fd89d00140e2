#pragma once
// In-memory painting store: paintings last for the run. The fallback when no database can be
// opened, and the painting double of tests; like a database it hands back only well-formed
// paintings.
#include <map>
#include <string>

#include "engine/services.h"

namespace engine {

class MemoryPaintings : public PaintingStore {
 public:
  std::optional<Painting> load(std::string_view picture) const override {
    auto it = paintings_.find(picture);
    if (it == paintings_.end() || !it->second.well_formed()) return std::nullopt;
    return it->second;
  }
  void save(std::string_view picture, const Painting& painting) override {
    if (!painting.well_formed()) return;  // as a database refuses it: the kept one stays
    paintings_.insert_or_assign(std::string(picture), painting);
    ++saves_;
  }
  void remove(std::string_view picture) override {
    if (auto it = paintings_.find(picture); it != paintings_.end()) paintings_.erase(it);
  }
  const std::map<std::string, Painting, std::less<>>& paintings() const { return paintings_; }
  // Saves so far: each is one write (one transaction, for a database).
  int saves() const { return saves_; }

 private:
  std::map<std::string, Painting, std::less<>> paintings_;
  int saves_ = 0;
};

}  // namespace engine
