// The renderer's screenshots, written with the PNG writer of platform/picture (desktop builds).
#include "platform/picture/picture_codec.h"
#include "platform/sdl/renderer.h"

namespace platform {

std::string GlRenderer::save_png(const std::string& path) const {
  auto frame = read_frame();
  std::string error = "nothing drawn yet";
  if (frame && write_png(path, frame->width(), frame->height(), frame->rgba(), error)) return {};
  return error;
}

}  // namespace platform
