#pragma once
// The objects a translation pass or a text export walks.
#include <vector>

#include "engine/object.h"

namespace i18n {

// `root` and every descendant, inactive ones included, each parent before its children.
inline void list_subtree(engine::SceneObject& root, std::vector<engine::SceneObject*>& out) {
  out.push_back(&root);
  for (size_t i = 0; i < root.child_count(); ++i) list_subtree(*root.child(i), out);
}

}  // namespace i18n
