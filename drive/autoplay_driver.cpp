/*
 * Plays the game through its pointer input: it opens a level, picks a colour, drags the pen to
 * each cube of that colour and goes on to the next level after a win. before_frame() performs at
 * most one queued operation a frame and asks decide() for more when the queue is empty, so a press
 * and its release fall in different frames. decide() is a state machine over phase_, and paint()
 * does the work of its painting phase. The phases read the game's state to learn whether a press
 * took effect, and timeouts lead them out when it did not.
 */
#include "drive/autoplay_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/PenController.h"
#include "game/Spawner.h"
#include "game/boxgrid.h"
#include "game/gamemanager.h"

namespace drive {

namespace {

constexpr float kHudPixels = 100;      // keep the finger off the top bar
constexpr float kStepShare = 0.559f;   // share of a drag the pen covers in one frame
constexpr float kMaxRequest = 3;       // world units of drag asked for in one frame
constexpr float kArrived = 0.05f;

// An object counts as inside itself, and a null object is inside nothing.
bool inside(const engine::SceneObject* o, const engine::SceneObject& ancestor) {
  for (; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

engine::Vec2 centre(const engine::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// The search starts at the parent and returns the nearest scroller, so one on the object itself is
// not considered.
engine::ScrollContent* scroller_of(engine::SceneObject& o) {
  for (auto* p = o.parent(); p; p = p->parent())
    if (auto* s = p->get<engine::ScrollContent>()) return s;
  return nullptr;
}

// The text sits on the cube's first child. A cube without that label matches nothing, not even an
// empty text.
bool labelled(const engine::SceneObject& cube, const std::string& text) {
  auto* face = cube.child(0);
  auto* label = face ? face->get<engine::Label3D>() : nullptr;
  return label && label->text == text;
}

}  // namespace

AutoplayDriver::AutoplayDriver(AutoplayConfig config) : config_(config) {
  // Levels count from 1, so zero or a negative number means the first.
  level_ = config_.first_level > 0 ? config_.first_level : 1;
  if (config_.target_timeout <= 0) config_.target_timeout = 8;
}

void AutoplayDriver::before_frame(engine::World& world, FrameContext& frame) {
  // Another hand (a script, a person) may have lifted the pointer: the next drag takes hold again.
  if (holding_ && !world.input().pointer_held()) holding_ = false;
  if (ops_.empty()) decide(world, frame.real_time);
  // decide() may queue nothing while it waits for the game; the frame then passes without input.
  if (ops_.empty()) return;
  // The operation is copied, since pop_front() would leave a reference to it dangling.
  Op op = ops_.front();
  ops_.pop_front();
  auto& input = world.input();
  switch (op.kind) {
    case Op::Kind::press: input.press(op.at); pointer_ = op.at; holding_ = true; break;
    case Op::Kind::move: input.move(op.at); pointer_ = op.at; break;
    case Op::Kind::release: input.release(); holding_ = false; break;
    case Op::Kind::wait: break;
  }
}

void AutoplayDriver::release(engine::World& world) {
  // The input is released only when this driver believes it holds the pointer, so an idle driver
  // does not lift someone else's.
  if (holding_) world.input().release();
  holding_ = false;
}

// Returns false with nothing queued when the button cannot be hit at its centre, so callers may
// simply try again on a later frame. On success the press, release and wait take three frames, and
// the game has had the last one to react before decide() looks again.
bool AutoplayDriver::press_button(engine::World& world, engine::SceneObject& button) {
  auto* rect = button.get<engine::RectElement>();
  if (!rect) return false;
  engine::Vec2 at = centre(rect->screen_rect());
  if (!inside(world.ui().hit(world, at), button)) return false;  // covered (an ad card, say)
  ops_.push_back({Op::Kind::press, at});
  ops_.push_back({Op::Kind::release, at});
  ops_.push_back({Op::Kind::wait, at});
  return true;
}

// True means the caller may go on to press: the item is visible, is in no scroller, or the tries
// are used up. False means a drag was queued or the view is covered, and the caller must ask again
// later.
bool AutoplayDriver::reveal(engine::World& world, engine::SceneObject& item) {
  auto* scroll = scroller_of(item);
  auto* rect = item.get<engine::RectElement>();
  auto* view = scroll ? scroll->object().get<engine::RectElement>() : nullptr;
  if (!scroll || !rect || !view) return true;
  engine::Rect v = view->screen_rect();
  engine::Rect r = rect->screen_rect();
  engine::Vec2 c = centre(r), vc = centre(v);
  bool row = scroll->layout == engine::ScrollContent::Layout::row;
  bool visible = row ? (r.x >= v.x && r.x + r.width <= v.x + v.width)
                     : (r.y >= v.y && r.y + r.height <= v.y + v.height);
  // A visible item costs no try. Six drags are allowed per phase; the seventh call gives up and
  // lets the press be attempted anyway.
  if (visible || ++tries_ > 6) return true;
  // The content follows the finger, so an item 300 right of the centre of a 400 wide row needs a
  // drag of -300. The limit of 180 shortens that to -180, and the finger goes from 90 right of the
  // centre to 90 left of it, staying inside the view. Longer distances take several calls.
  engine::Vec2 drag = row ? engine::Vec2{-(c.x - vc.x), 0} : engine::Vec2{0, vc.y - c.y};
  float length = std::sqrt(drag.x * drag.x + drag.y * drag.y);
  float limit = (row ? v.width : v.height) * 0.45f;
  if (length > limit) drag = drag * (limit / length);
  engine::Vec2 from = vc - drag * 0.5f;
  if (!inside(world.ui().hit(world, from), scroll->object())) {  // covered (a loading cover, say): wait
    // Waiting under a cover must not use up the tries.
    --tries_;
    return false;
  }
  ops_.push_back({Op::Kind::press, from});
  for (int i = 1; i <= 8; ++i) ops_.push_back({Op::Kind::move, from + drag * (i / 8.0f)});
  ops_.push_back({Op::Kind::release, from + drag});
  ops_.push_back({Op::Kind::wait, from + drag});
  return false;
}

void AutoplayDriver::decide(engine::World& world, double now) {
  auto* gm = game::gamemanager::instance.get();
  auto* pen = world.find_first<game::PenController>();
  if (!gm || !pen) return;
  // Entering a phase restarts its clock and its count of scroll tries, which the timeouts and
  // reveal() depend on.
  auto set_phase = [&](Phase p) {
    phase_ = p;
    phase_since_ = now;
    tries_ = 0;
  };
  double in_phase = now - phase_since_;
  switch (phase_) {
    case Phase::pick_level: {
      auto* levels = gm->lvlcontent.get();
      size_t count = levels ? levels->child_count() : 0;
      if (count == 0) return;
      if (level_ < 1 || size_t(level_) > count) level_ = 1;
      auto* panel = world.find("LevelsPanel");
      if (!panel) {
        // Without the panel a level is taken to be open, so the way back is its Back button.
        // Resetting phase_since_ limits the attempts to one every half second.
        if (auto* back = world.find("Canvas/HUD/BackButton"); back && in_phase > 0.5) {
          press_button(world, *back);
          phase_since_ = now;
        }
        return;
      }
      auto* face = levels->child(size_t(level_ - 1))->child(0);
      if (!face || !reveal(world, *face)) return;
      if (press_button(world, *face)) {
        world.log().write("autoplay: level " + std::to_string(level_));
        set_phase(Phase::wait_grid);
      }
      return;
    }
    case Phase::wait_grid: {
      auto* spawn = world.find_with_tag("spawn");
      auto* sp = spawn ? spawn->get<game::Spawner>() : nullptr;
      auto* palette = gm->contentScrl.get();
      // The palette must have one button per colour before colour_ can index it; a half-filled one
      // would end the sweep early. If this does not come within 3 s, the level is picked again.
      if (sp && !sp->Listclr.empty() && !sp->myboxes.empty() && palette &&
          palette->child_count() == sp->Listclr.size()) {
        colour_ = 0;
        // Finished in an earlier run, it opens won: on to the next.
        opened_won_ = pen->winlvl && !config_.replay_won;
        restart_presses_ = 0;
        // An unfinished picture is painted. A won one is restarted if replay_won is set, and
        // otherwise left for the next level.
        set_phase(!pen->winlvl ? Phase::pick_colour : config_.replay_won ? Phase::restart : Phase::wait_panel);
      } else if (in_phase > 3) {
        set_phase(Phase::pick_level);
      }
      return;
    }
    case Phase::restart: {
      // As a person would: the pause dialog's "Restart picture", pressed twice.
      if (!pen->winlvl) {
        set_phase(Phase::pick_colour);
        return;
      }
      if (in_phase > 10) {  // the dialog never came (an ad card over it, say): move on
        set_phase(Phase::wait_panel);
        return;
      }
      // Presses on Restart are spaced out: the first waits until 0.3 s into the phase, the second
      // until 0.6 s. Opening the dialog with the pause button does not count as one.
      if (!ops_.empty() || in_phase < 0.3 * (restart_presses_ + 1)) return;
      auto* restart = world.find("Canvas/PausePanel/Card/Restart");
      if (restart && restart->active_in_hierarchy()) {
        if (press_button(world, *restart)) ++restart_presses_;
      } else if (auto* pause = world.find("Canvas/HUD/PauseButton")) {
        press_button(world, *pause);
      }
      return;
    }
    case Phase::pick_colour: {
      auto* palette = gm->contentScrl.get();
      if (!palette) return;
      if (colour_ >= palette->child_count()) {
        set_phase(Phase::wait_win);
        return;
      }
      auto* button = palette->child(colour_);
      auto* face = button->child(0);
      auto* text = face ? face->get<engine::Text>() : nullptr;
      label_ = text ? text->text : std::string();
      bool any = false;
      for (const auto& ref : world.find_all_with_tag("box")) {
        auto* cube = ref.get();
        auto* box = cube ? cube->get<game::boxgrid>() : nullptr;
        if (box && !box->vide && labelled(*cube, label_)) {
          any = true;
          break;
        }
      }
      // A colour with nothing left to paint is passed over, one per frame, without touching its
      // button.
      if (!any) {
        ++colour_;
        return;
      }
      if (!reveal(world, *button)) return;
      if (press_button(world, *button)) set_phase(Phase::check_colour);
      return;
    }
    case Phase::check_colour:
      // Painting starts only when the pen reports the chosen number. If the press was lost, the
      // same colour is tried again after a second.
      if (pen->activeNumber == label_) {
        // The old target must go, because paint() refuses to pick the cube target_ still refers
        // to.
        target_.reset();
        candidates_.clear();
        for (const auto& ref : world.find_all_with_tag("box"))
          if (auto* cube = ref.get(); cube && labelled(*cube, label_)) candidates_.push_back(ref);
        set_phase(Phase::paint);
      } else if (in_phase > 1) {
        set_phase(Phase::pick_colour);
      }
      return;
    case Phase::paint:
      paint(world, now);
      return;
    case Phase::wait_win:
      if (pen->winlvl) {
        release(world);
        ++wins_;
        world.log().write("autoplay: level " + std::to_string(level_) + " won");
        set_phase(Phase::wait_panel);
      } else if (in_phase > 3) {
        colour_ = 0;  // something was missed: sweep the palette again
        set_phase(Phase::pick_colour);
      }
      return;
    case Phase::wait_panel: {
      auto* levels = gm->lvlcontent.get();
      auto* panel = world.find("LevelsPanel");
      // A picture finished in an earlier run opens won, with no win sequence to bring the panel.
      if (!panel && (opened_won_ || in_phase > 6)) {
        opened_won_ = false;
        if (auto* back = world.find("Canvas/HUD/BackButton")) press_button(world, *back);
        // The clock restarts even if the press was blocked. After opened_won_ has allowed one
        // immediate attempt, another needs 6 s more.
        phase_since_ = now;
        return;
      }
      if (!panel || !levels || levels->child_count() == 0) return;
      // level_ counts from 1 and next from 0, so level_ itself is the index of the following
      // level. With 17 levels, 5 gives index 5 and level 6, while 17 wraps to index 0 and level 1.
      size_t next = size_t(level_) % levels->child_count();
      auto* face = levels->child(next)->child(0);
      auto* rect = face ? face->get<engine::RectElement>() : nullptr;
      if (!rect) return;
      // Wait until nothing (an ad card) covers the panel.
      if (!inside(world.ui().hit(world, centre(panel->get<engine::RectElement>()->screen_rect())), *panel)) return;
      level_ = int(next) + 1;
      set_phase(Phase::pick_level);
      return;
    }
  }
}

// Keeps or chooses a target cube, then queues the next piece of the drag towards it. The pointer
// stays down from one cube to the next and is lifted when the colour runs out or the finger has no
// room.
void AutoplayDriver::paint(engine::World& world, double now) {
  auto* pen = world.find_first<game::PenController>();
  auto* cam = world.main_camera();
  if (!pen || !cam) return;
  engine::Vec3 p = pen->object().position();
  auto* current = target_.get();
  auto* box = current ? current->get<game::boxgrid>() : nullptr;
  if (current && (!box || box->vide)) current = nullptr;
  if (current && now - target_since_ > config_.target_timeout) {
    world.log().write("autoplay: cube at " + std::to_string(current->position().x) + ", " +
                      std::to_string(current->position().z) + " not reached, skipped");
    // The skipped cube stays in target_, so the search below passes over it this time, and in
    // candidates_, so it can be chosen again after another cube. If it is the only one left, the
    // colour is given up, and the sweep after wait_win returns to it.
    current = nullptr;
  }
  if (!current) {
    float best = 1e30f;
    engine::SceneObject* pick = nullptr;
    std::erase_if(candidates_, [](const engine::ObjectRef& ref) {
      auto* b = ref ? ref->get<game::boxgrid>() : nullptr;
      return !b || b->vide;
    });
    for (const auto& ref : candidates_) {
      auto* cube = ref.get();
      if (target_ && cube == target_.get()) continue;  // the one just skipped
      engine::Vec3 q = cube->position();
      // The squared distance on the ground orders the cubes as the true distance would.
      float d = (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
      if (d < best) best = d, pick = cube;
    }
    if (!pick) {
      // The finger must be up before the next palette button can be pressed.
      release(world);
      ++colour_;
      // pick_colour reads no clock, so phase_since_ may stay as it is, but the tries must be
      // cleared for the next button.
      phase_ = Phase::pick_colour;
      tries_ = 0;
      return;
    }
    target_ = pick;
    target_since_ = now;
    current = pick;
  }
  auto& screen = world.screen();
  float top = screen.height - kHudPixels, bottom = game::kBottomBand + 30;
  auto fits = [&](engine::Vec3 q) {
    return q.z > 0 && q.x > 40 && q.x < screen.width - 40 && q.y > bottom && q.y < top;
  };
  engine::Vec3 t = current->position();
  float dx = t.x - p.x, dz = t.z - p.z;
  // Take hold on the side of the play area away from the target, so the drag has room.
  auto grip = [&] {
    engine::Vec3 a = cam->world_to_screen({p.x, 0.5f, p.z});
    float len = std::sqrt(dx * dx + dz * dz);
    // Projecting a point one unit towards the target gives the drag's direction on the screen. The
    // lower bound on len avoids a division by zero when the pen is already over the cube.
    engine::Vec3 b = cam->world_to_screen({p.x + dx / std::max(len, 1e-3f), 0.5f, p.z + dz / std::max(len, 1e-3f)});
    engine::Vec2 dir{b.x - a.x, b.y - a.y};
    float dl = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (dl > 0) dir = dir * (1 / dl);
    engine::Vec2 mid{screen.width / 2.0f, (top + bottom) / 2};
    // On a 1280 wide screen with the target straight to the right, the grip is at 640 - 384 = 256,
    // leaving most of the width for the drag.
    engine::Vec2 g = mid - engine::Vec2{dir.x * screen.width * 0.3f, dir.y * (top - bottom) * 0.4f};
    return engine::Vec2{std::clamp(g.x, 60.0f, screen.width - 60.0f), std::clamp(g.y, bottom + 10, top - 10)};
  };
  if (!holding_) {
    ops_.push_back({Op::Kind::press, grip()});
    return;
  }
  if (pen->stopmove) return;  // a paint step runs: the pen ignores the drag, so hold still
  if (std::fabs(dx) < kArrived && std::fabs(dz) < kArrived) return;  // over it: the paint comes
  // Dividing by the share makes one frame's movement end on the target: 0.5 units away asks for
  // about 0.89, of which 0.559 is 0.5. At 2 units the request of 3.58 is cut to 3, and the rest is
  // left to later frames.
  auto ask = [](float d) { return std::clamp(d / kStepShare, -kMaxRequest, kMaxRequest); };
  engine::Vec3 s{};
  bool ok = false;
  // The longest share of the drag whose end stays in the play area is taken; shorter ones only
  // slow the approach.
  for (float share : {1.0f, 0.5f, 0.25f, 0.1f}) {
    s = cam->world_to_screen({pen->x + ask(dx) * share, 0.5f, pen->z + ask(dz) * share});
    if ((ok = fits(s))) break;
  }
  if (!ok) {  // the finger would leave the play area: lift it and take hold again
    // These take two frames, and decide() does not run between them, so no move can slip in while
    // the finger is up.
    ops_.push_back({Op::Kind::release, pointer_});
    ops_.push_back({Op::Kind::press, grip()});
    return;
  }
  ops_.push_back({Op::Kind::move, {s.x, s.y}});
}

}  // namespace drive
