#pragma once
// Routines: C++20 coroutines that wait across frames. Write one as a member returning Routine:
//
//   engine::Routine PenController::drawanim(Hit hit) {
//     co_await engine::seconds(0.02f);   // game time
//     co_await engine::next_frame();
//     auto result = co_await world().downloader().texture(url);
//   }
//
// and start it with Component::start(drawanim(hit)). The world resumes waiting routines in the
// "delayed calls and routines" phase of a frame; a routine whose owner object is deactivated or
// destroyed is ended without running further.
#include "engine/coroutine.h"
#include <exception>
#include <utility>
#include <functional>
#include <memory>
#include <optional>

namespace engine {

class Routine;

namespace detail {
// What a suspended routine waits for; read by the world's scheduler.
struct RoutineWait {
  enum class Kind { none, seconds, next_frame, external } kind = Kind::none;
  float seconds = 0;                     // Kind::seconds: game time to wait, from the await
  std::shared_ptr<bool> external_ready;  // Kind::external: set true by whoever completes it
};
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    detail::RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  // Resumes until the next wait or the end; rethrows an error raised inside.
  void resume();
  bool done() const { return !handle_ || handle_.done(); }
  const detail::RoutineWait& wait() const { return handle_.promise().wait; }
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  Handle handle_;
};

// co_await seconds(t): waits t seconds of game time (stops while the time scale is 0).
struct SecondsWait {
  float t;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {detail::RoutineWait::Kind::seconds, t, nullptr};
  }
  void await_resume() const noexcept {}
};
inline SecondsWait seconds(float t) { return {t}; }

// co_await next_frame(): resumes in the next frame's routine phase.
struct NextFrameWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {detail::RoutineWait::Kind::next_frame, 0, nullptr};
  }
  void await_resume() const noexcept {}
};
inline NextFrameWait next_frame() { return {}; }

// A result delivered later on the main thread (a download, say). The producer keeps a
// Pending<T> and calls complete(value); the routine that co_awaits it resumes in the next routine
// phase after that. Completing after the routine has ended is harmless.
template <class T>
class Pending {
 public:
  Pending() : state_(std::make_shared<State>()) {}
  void complete(T value) const {
    state_->value = std::move(value);
    *state_->ready = true;
  }
  bool await_ready() const noexcept { return *state_->ready; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {detail::RoutineWait::Kind::external, 0, state_->ready};
  }
  T await_resume() const { return std::move(*state_->value); }

 private:
  struct State {
    std::shared_ptr<bool> ready = std::make_shared<bool>(false);
    std::optional<T> value;
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
