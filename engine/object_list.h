#pragma once
// A lookup's answer: handles to objects, frozen when it was made. Holding one is safe across any
// change of the scene; the scene's later changes show in the next lookup, never in this list.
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

  const std::vector<ObjectRef>& refs() const { return refs_ ? *refs_ : none(); }
  operator const std::vector<ObjectRef>&() const { return refs(); }  // NOLINT: reads as the list
  const_iterator begin() const { return refs().begin(); }
  const_iterator end() const { return refs().end(); }
  size_t size() const { return refs().size(); }
  bool empty() const { return refs().empty(); }
  const ObjectRef& operator[](size_t i) const { return refs()[i]; }
  const ObjectRef& front() const { return refs().front(); }
  const ObjectRef& back() const { return refs().back(); }
  const ObjectRef* data() const { return refs().data(); }

 private:
  static const std::vector<ObjectRef>& none() {
    static const std::vector<ObjectRef> empty;
    return empty;
  }
  std::shared_ptr<const std::vector<ObjectRef>> refs_;
};

}  // namespace engine
