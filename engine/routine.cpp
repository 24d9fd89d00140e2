#include "engine/routine.h"

namespace engine {

void Routine::resume() {
  if (done()) return;
  // A local copy: resuming may start other routines and move this Routine in its container.
  Handle h = handle_;
  h.promise().wait = {};
  h.resume();
  if (h.promise().error) std::rethrow_exception(std::exchange(h.promise().error, nullptr));
}

}  // namespace engine
