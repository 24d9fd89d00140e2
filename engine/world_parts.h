#pragma once
// What the parts of a world's private state have in common: each keeps pointers to objects or
// components and lets go of the dying in the sweep, through one step, before anything is freed.
// The parts themselves are in world_internals.h. Only engine/*.cpp include this.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class Component;

// Transparent string hashing, so lookups by string_view need no temporary string.
// FNV-1a: names and tags are short, and this beats the general string hash on them.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
    return size_t(h);
  }
};

// What one sweep frees: every object marked for destruction, gathered once no game code can
// run any more, and their components. Every one of them is destroy_pending().
struct Dying {
  std::vector<SceneObject*> objects;
  std::vector<Component*> components;
  bool empty() const { return objects.empty(); }
};

// A part of the world's state that keeps pointers to objects or components. The sweep calls
// let_go on every part and then frees the dying: after let_go a part holds nothing of them.
// Parts enlist on construction, so none can be left out of a sweep.
class WorldPart {
 public:
  explicit WorldPart(std::vector<WorldPart*>& parts) { parts.push_back(this); }
  virtual ~WorldPart() = default;
  WorldPart(const WorldPart&) = delete;
  WorldPart& operator=(const WorldPart&) = delete;

  // Drops every pointer to a dying object or component. Runs no game code.
  virtual void let_go(const Dying& dying) = 0;
  // Calls `held` with every object this part points at, or whose component it points at
  // (invariant checks use it: after let_go none may be dying).
  virtual void each_held(const std::function<void(const SceneObject&)>& held) const = 0;
  // Name for invariant failures.
  virtual const char* name() const = 0;
};

}  // namespace engine
