// ScrollContent: slot layout of the active children and the clamped scroll offset.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace engine {

namespace {

RectElement* rect_of(const SceneObject& o) { return o.rect() ? o.rect() : o.get<RectElement>(); }

// The position in this list is the slot number. Inactive children and those without a RectElement
// take no slot, so hiding one closes the gap.
std::vector<RectElement*> slotted_children(const SceneObject& o) {
  std::vector<RectElement*> out;
  for (size_t i = 0; i < o.child_count(); ++i) {
    SceneObject* ch = o.child(i);
    if (!ch->active_self()) continue;
    if (RectElement* r = rect_of(*ch)) out.push_back(r);
  }
  return out;
}

// Three cells of 100 with spacing 10 and padding 20 span 40 + 300 + 20 = 360. With no cells only
// the padding is left.
float span(int n, float cell, float spacing, float padding) {
  return 2 * padding + (n > 0 ? n * cell + (n - 1) * spacing : 0);
}

Vec2 view_of(const ScrollContent& s) {
  const RectElement* r = rect_of(s.object());
  return r ? r->rect_size() : Vec2{};
}

int grid_columns(const ScrollContent& s, Vec2 view) {
  if (s.columns > 0) return s.columns;
  float pitch = s.cell.x + s.spacing.x;
  if (!(pitch > 0)) return 1;
  // n cells have n - 1 gaps, so one extra spacing makes the width a multiple of the pitch. A view
  // of 340 with padding 20, spacing 10 and cells of 100 gives 310 / 110, so 2 columns.
  float fit = std::floor((view.x - 2 * s.padding + s.spacing.x) / pitch);
  // The cap comes before the conversion because a float too large for int has no defined result. A
  // view too narrow for one cell still gets one column.
  return fit >= 1 && std::isfinite(fit) ? int(std::min(fit, 1e6f)) : 1;
}

Vec2 content_for(const ScrollContent& s, int n, Vec2 view) {
  switch (s.layout) {
    case ScrollContent::Layout::row:
      return {span(n, s.cell.x, s.spacing.x, s.padding), span(1, s.cell.y, 0, s.padding)};
    case ScrollContent::Layout::column:
      return {span(1, s.cell.x, 0, s.padding), span(n, s.cell.y, s.spacing.y, s.padding)};
    case ScrollContent::Layout::grid: {
      // Capping at the child count stops a short grid from claiming empty columns, which would
      // spoil centring. The inner max keeps cols above zero for the division below, which rounds
      // up: 7 children in 3 columns need 3 rows.
      int cols = std::min(grid_columns(s, view), std::max(n, 1));
      int rows = n > 0 ? (n + cols - 1) / cols : 0;
      return {span(n > 0 ? cols : 0, s.cell.x, s.spacing.x, s.padding),
              span(rows, s.cell.y, s.spacing.y, s.padding)};
    }
  }
  return {};
}

// Content of 360 in a view of 300 scrolls from 0 to 60; content that fits stays at 0.
float clamp_offset(float v, float content, float view) {
  float limit = std::max(0.0f, content - view);
  if (!std::isfinite(v) || !std::isfinite(limit)) return 0;
  return std::clamp(v, 0.0f, limit);
}

}  // namespace

Vec2 ScrollContent::content_size() const {
  return content_for(*this, int(slotted_children(object()).size()), view_of(*this));
}

// Repeating the layout each frame picks up changed fields, children or view size without a
// notification.
void ScrollContent::on_frame() { layout_children(); }

void ScrollContent::layout_children() {
  auto children = slotted_children(object());
  Vec2 view = view_of(*this);
  Vec2 content = content_for(*this, int(children.size()), view);
  if (layout == Layout::row) {
    scroll = {clamp_offset(scroll.x, content.x, view.x), 0};
  } else {
    scroll = {0, clamp_offset(scroll.y, content.y, view.y)};
  }
  int cols = layout == Layout::grid ? grid_columns(*this, view) : 1;
  // Centring is horizontal in every layout, and content wider than the view gets no inset.
  float inset = center ? std::max(0.0f, (view.x - content.x) / 2) : 0.0f;
  for (size_t i = 0; i < children.size(); ++i) {
    int col = 0, row = 0;
    switch (layout) {
      case Layout::row: col = int(i); break;
      case Layout::column: row = int(i); break;
      case Layout::grid: col = int(i) % cols, row = int(i) / cols; break;
    }
    RectElement& r = *children[i];
    // Anchor and pivot sit at the top left and y points up, so later rows have more negative y.
    // These writes replace whatever the child had set.
    r.anchor_min = {0, 1};
    r.anchor_max = {0, 1};
    r.pivot = {0, 1};
    r.size = cell;
    Vec3 old = r.object().local_position();
    Vec3 slot{inset + padding + col * (cell.x + spacing.x) - scroll.x,
              -(padding + row * (cell.y + spacing.y)) + scroll.y, old.z};
    // Unmoved children are skipped, since a move changes the canvas's placement version and makes
    // Ui rebuild its entries.
    if (slot != old) r.object().set_local_position(slot);
  }
}

void ScrollContent::drag_by(Vec2 pixels) {
  const RectElement* r = rect_of(object());
  float s = r ? r->scale() : 1.0f;
  // Content follows the pointer: dragging left reveals what lies right, dragging up what lies below.
  if (layout == Layout::row) {
    // Pixels become canvas units here: at scale 2, a drag of 30 pixels scrolls 15 units.
    scroll.x -= pixels.x / s;
  } else {
    scroll.y += pixels.y / s;
  }
  layout_children();
}

void ScrollContent::wheel_by(float notches) {
  // A NaN would make the clamp reset the list to its start; returning early keeps the current
  // offset.
  if (!std::isfinite(notches)) return;
  // Turning the wheel away from the player shows what lies above (or, in a row, to the left).
  if (layout == Layout::row) {
    scroll.x -= notches * wheel_step;
  } else {
    scroll.y -= notches * wheel_step;
  }
  // The layout also clamps scroll, so turns past the end are not stored up and turning back
  // responds at once.
  layout_children();
}

}  // namespace engine
