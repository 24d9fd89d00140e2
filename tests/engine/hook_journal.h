#pragma once
// Test components shared by the engine tests: a journal of hook calls, and small helpers.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"

namespace enginetest {

using Journal = std::vector<std::string>;

// Writes "label:hook" into a journal for every hook (frames too, unless quiet_frames).
struct Recorder : engine::ComponentOf<Recorder> {
  Journal* journal = nullptr;
  std::string label;
  bool quiet_frames = false;
  int frames = 0, physics_steps = 0;

  void note(const char* hook) {
    if (journal) journal->push_back(label + ":" + hook);
  }
  void on_create() override { note("create"); }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void on_start() override { note("start"); }
  void on_frame() override {
    ++frames;
    if (!quiet_frames) note("frame");
  }
  void on_physics_step() override { ++physics_steps; }
  void on_destroy() override { note("destroy"); }
};

// Adds a Recorder writing to `journal` under `label`.
inline Recorder& record(engine::SceneObject& obj, Journal& journal, std::string label, bool quiet = false) {
  return obj.add<Recorder>([&](Recorder& r) {
    r.journal = &journal;
    r.label = std::move(label);
    r.quiet_frames = quiet;
  });
}

}  // namespace enginetest
