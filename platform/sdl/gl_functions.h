/*
 * Declares a table of OpenGL function pointers and the one list it is built from. The list macro
 * applies a macro given by its caller to every pair of pointer type and name, so the struct's
 * members and the lookups in load come from the same rows and can't drift apart. Drawing code
 * takes a const GlFunctions& and calls through its members, as in gl.BindTexture(...), so load has
 * to succeed first, with a context current. The es flag set by that same call then decides which
 * GLSL version line the shaders get.
 */
#pragma once
// OpenGL 3.3 core entry points, loaded at run time from the current context (no loader library).
// The same entry points exist in OpenGL ES 3.0 (WebGL 2), whose header a browser build has instead.
#if __has_include(<GL/glcorearb.h>)
#include <GL/glcorearb.h>
#else
#include <GLES3/gl3.h>
#endif

#include <string>

namespace platform {

#define CP_GL_FUNCTIONS(X)                                              \
  X(PFNGLGETSTRINGPROC, GetString)                                      \
  X(PFNGLGETERRORPROC, GetError)                                        \
  X(PFNGLVIEWPORTPROC, Viewport)                                        \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                    \
  X(PFNGLCLEARPROC, Clear)                                              \
  X(PFNGLENABLEPROC, Enable)                                            \
  X(PFNGLDISABLEPROC, Disable)                                          \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                      \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                      \
  X(PFNGLCULLFACEPROC, CullFace)                                        \
  X(PFNGLFRONTFACEPROC, FrontFace)                                      \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                      \
  X(PFNGLSCISSORPROC, Scissor)                                          \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                              \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                    \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                  \
  X(PFNGLFINISHPROC, Finish)                                            \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                    \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                              \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                    \
  X(PFNGLBUFFERDATAPROC, BufferData)                                    \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                          \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                    \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                          \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                  \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)          \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                  \
  X(PFNGLCREATESHADERPROC, CreateShader)                                \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                              \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                  \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                        \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                              \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                  \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                      \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                              \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                    \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                    \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                        \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                      \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                      \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                      \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                      \
  X(PFNGLUNIFORM2IPROC, Uniform2i)                                      \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                    \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                  \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                            \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                  \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                              \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                    \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                              \
  X(PFNGLTEXIMAGE3DPROC, TexImage3D)                                    \
  X(PFNGLTEXSUBIMAGE3DPROC, TexSubImage3D)                              \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                            \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                              \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                    \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)

// The pointers belong to the context that was current when load ran. Before load they are null,
// and calling one is a crash, not an error code. After a failed load the rows ahead of the missing
// one are set, the rest keep their earlier value, and es is not updated, so a false result means
// the table must not be used.
struct GlFunctions {
// The semicolon sits inside the macro because the rows have nothing between them: the Clear row
// becomes "PFNGLCLEARPROC Clear = nullptr;".
#define CP_GL_MEMBER(type, name) type name = nullptr;
  CP_GL_FUNCTIONS(CP_GL_MEMBER)
#undef CP_GL_MEMBER

  // The context is OpenGL ES (WebGL): shaders are compiled in their GLSL ES 3.00 form.
  bool es = false;

  // Loads every entry point through `get` (e.g. SDL_GL_GetProcAddress). False, with the name of
  // the first missing function in `missing`, when one can't be found.
  bool load(void* (*get)(const char*), std::string& missing);
};

}  // namespace platform
