#pragma once
// A lookup's answer: handles to objects, frozen when it was made. Holding one is safe across any
// change of the scene; the scene's later changes show in the next lookup, never in this list.
// It hands out no reference to its storage that could outlive it: keep the list itself.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/ref.h"

namespace engine {

class ObjectList {
 public:
  using const_iterator = std::vector<ObjectRef>::const_iterator;

  ObjectList() = default;
  explicit ObjectList(std::shared_ptr<const std::vector<ObjectRef>> refs) : refs_(std::move(refs)) {}

  const_iterator begin() const { return refs().begin(); }
  const_iterator end() const { return refs().end(); }
  size_t size() const { return refs().size(); }
  bool empty() const { return refs().empty(); }
  const ObjectRef& operator[](size_t i) const { return refs()[i]; }
  const ObjectRef& front() const { return refs().front(); }
  const ObjectRef& back() const { return refs().back(); }
  // The same handles as `other`, in the same order.
  bool same_as(const std::vector<ObjectRef>& other) const { return refs() == other; }
  // A copy of the handles.
  std::vector<ObjectRef> to_vector() const { return refs(); }

 private:
  const std::vector<ObjectRef>& refs() const { return refs_ ? *refs_ : none(); }
  static const std::vector<ObjectRef>& none() {
    static const std::vector<ObjectRef> empty;
    return empty;
  }
  std::shared_ptr<const std::vector<ObjectRef>> refs_;
};

}  // namespace engine
