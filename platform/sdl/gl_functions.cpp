/*
 * Fills the GL function table by name and, once GetString is loaded, uses it to tell OpenGL ES
 * from desktop GL.
 */
#include "platform/sdl/gl_functions.h"

#include <cstring>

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
  const char* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
  // ES version strings start with these nine characters, as in "OpenGL ES 3.0"; a null string
  // counts as desktop.
  es = version != nullptr && std::strncmp(version, "OpenGL ES", 9) == 0;
  return true;
}

}  // namespace platform
