/*
 * Fills the GlFunctions pointers by expanding the function list into one lookup per entry, such as
 * get("glClear") for Clear, and stops at the first null.
 */
#include "platform/sdl/gl_functions.h"

namespace platform {

bool GlFunctions::load(void* (*get)(const char*), std::string& missing) {
#define CP_GL_LOAD(type, name)                                  \
  name = reinterpret_cast<type>(get("gl" #name));               \
  if (name == nullptr) {                                        \
    missing = "gl" #name;                                       \
    return false;                                               \
  }
  CP_GL_FUNCTIONS(CP_GL_LOAD)
#undef CP_GL_LOAD
  return true;
}

}  // namespace platform
