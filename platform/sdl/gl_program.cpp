/*
 * Builds shader programs and RGBA textures, and keeps the glyph atlas's layer of the array texture
 * up to date. build_program sends both stages through compile, which first fits the source to the
 * context's GLSL dialect; a failure returns 0 with the driver's log, after deleting the objects
 * made so far. AtlasTexture::sync takes the rows changed in the atlas's own pixels and uploads
 * just those.
 */
#include "platform/sdl/gl_program.h"

#include "platform/sdl/texture_cache.h"

#include <string_view>
#include <vector>

namespace platform {
namespace {

// The shaders are written in GLSL 3.30; GLSL ES 3.00 takes the same code under its own version
// line, with every precision said once (high: positions and the grid's cell arithmetic need it).
std::string for_context(const GlFunctions& gl, const char* src) {
  static constexpr std::string_view kDesktop = "#version 330 core\n";
  std::string_view code = src;
  // Only a source that begins with exactly this line is rewritten; on ES too, any other passes
  // through unchanged.
  if (!gl.es || code.substr(0, kDesktop.size()) != kDesktop) return std::string(code);
  return "#version 300 es\n"
         "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
         "precision highp sampler2DArray;\nprecision highp usampler2D;\nprecision highp isampler2D;\n" +
         std::string(code.substr(kDesktop.size()));
}

GLuint compile(const GlFunctions& gl, GLenum type, const char* source, std::string& error) {
  const std::string code = for_context(gl, source);
  const char* src = code.c_str();
  GLuint s = gl.CreateShader(type);
  gl.ShaderSource(s, 1, &src, nullptr);
  gl.CompileShader(s);
  GLint ok = 0;
  gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {};
    gl.GetShaderInfoLog(s, sizeof buf, nullptr, buf);
    error = buf;
    gl.DeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint build_program(const GlFunctions& gl, const char* vertex, const char* fragment, std::string& error) {
  GLuint vs = compile(gl, GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = compile(gl, GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    gl.DeleteShader(vs);
    return 0;
  }
  GLuint p = gl.CreateProgram();
  gl.AttachShader(p, vs);
  gl.AttachShader(p, fs);
  gl.LinkProgram(p);
  // GL only flags an attached shader for deletion and frees it with its program, so both can be
  // released here whether or not the link succeeded.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {};
    gl.GetProgramInfoLog(p, sizeof buf, nullptr, buf);
    error = buf;
    gl.DeleteProgram(p);
    return 0;
  }
  return p;
}

GLuint create_texture(const GlFunctions& gl, int width, int height, const void* rgba) {
  GLuint t = 0;
  gl.GenTextures(1, &t);
  gl.BindTexture(GL_TEXTURE_2D, t);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  set_linear_clamped(gl, GL_TEXTURE_2D);
  return t;
}

void set_linear_clamped(const GlFunctions& gl, GLenum target) {
  gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

AtlasTexture::AtlasTexture(const GlFunctions& gl, GlyphAtlas& atlas, TextureCache& textures)
    : gl_(gl), atlas_(atlas), textures_(textures) {}

GLuint AtlasTexture::sync() {
  auto [first, last] = atlas_.take_dirty();
  const int size = atlas_.size();
  // A remade array no longer holds the earlier uploads, so the range widens to every row.
  // take_dirty has already emptied the atlas's range by now, which loses nothing as this upload
  // covers it.
  if (textures_.take_remade()) first = 0, last = size;
  if (first < last) {
    gl_.BindTexture(GL_TEXTURE_2D_ARRAY, textures_.array());
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are sent at full width, so the source is one contiguous run: with size 2048, first = 10
    // starts at byte 10 * 2048 * 4 = 81920.
    gl_.TexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, first, TextureCache::kGlyphLayer, size, last - first, 1, GL_RGBA,
                      GL_UNSIGNED_BYTE, atlas_.pixels().data() + size_t(first) * size * 4);
  }
  return textures_.array();
}

}  // namespace platform
