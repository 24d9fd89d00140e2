#pragma once
// A static value of one run of the program (a flag "shown once per run", a mode every instance
// shares). It belongs to the world it was last used with: from any other world it starts again
// at its initial value, so a fresh world, like a fresh start of the program, is a run of its own.
#include <memory>
#include <utility>

namespace engine {

class World;

namespace detail {
// Whether `run` was taken from `world` (and that world still exists).
bool same_run(const std::weak_ptr<World*>& run, World& world);
std::weak_ptr<World*> run_of(World& world);
}  // namespace detail

template <class T>
class RunStatic {
 public:
  explicit RunStatic(T initial) : initial_(initial), value_(std::move(initial)) {}

  // The value in the run of `world`; the initial value the first time in a run.
  T& get(World& world) {
    if (!detail::same_run(run_, world)) {
      value_ = initial_;
      run_ = detail::run_of(world);
    }
    return value_;
  }
  void set(World& world, T value) { get(world) = std::move(value); }

 private:
  T initial_;
  T value_;
  std::weak_ptr<World*> run_;
};

}  // namespace engine
