// OpenGL ES is loaded the first time one of its functions is called, not when the program
// starts: a headless run, which never draws, does without libGLESv2 and its dispatch library
// (their loading and relocation were about a quarter of a millisecond of every headless start).
//
// Each GL function the engine calls is defined here (engine/core/lazy_library.h). A function this
// file does not define yet fails to link: add it here, as the others are. When the library cannot
// be loaded every call does nothing and returns 0 (glGetError: GL_INVALID_OPERATION), and the
// renderer says why it cannot start (load_gles). SDL makes the window's context through EGL on its
// own, so a window may well exist without this library.
#include "engine/render/gl_loader.h"

#include <GLES3/gl3.h>

#include "engine/core/lazy_library.h"

namespace {
// The one library object behind load_gles and every forwarder below, so they all agree on whether
// GL is there. constinit makes the compiler refuse any initialiser that would have to run at
// start-up: the object is ready before dynamic initialisation begins, and a GL call made from
// another file's static constructor cannot find it half built. The name carries the library's
// major version, as the dynamic linker expects for a run-time library.
constinit bb::LazyLibrary g_gles("libGLESv2.so.2");
}  // namespace

namespace bb {

// Lets a caller learn up front whether GL is there, instead of finding out from calls that do
// nothing. why_not may be null when the reason is of no interest; it is written only on failure,
// so a string passed in keeps its old text on success and must not be read as the sign of an
// error. Test the return value for that. True means the library is open, no more: this makes no
// context, and GL calls still need one current on the calling thread.
bool load_gles(std::string* why_not) {
  // Asking for the handle is what sets off the loading, so this must come before error() is read.
  // The outcome is kept in a bool because it decides both whether to report and what to return.
  const bool loaded = g_gles.handle() != nullptr;
  // The reason goes into the caller's own string, which stays valid whatever happens to the
  // library object later.
  if (!loaded && why_not) *why_not = g_gles.error();
  return loaded;
}

}  // namespace bb

// Ties each entry below to g_gles, so an entry states just the function itself. params and args
// keep their own parentheses, which makes each list a single macro argument despite its commas.
// args must repeat the names of params in the same order: the compiler cannot notice two swapped
// arguments of one type, such as width and height. A void function leaves fallback empty, hence
// the trailing comma. For example, glCreateShader becomes BB_LAZY_FORWARD(g_gles, GLuint,
// glCreateShader, (GLenum type), (type), 0).
#define GL(ret, name, params, args, fallback) BB_LAZY_FORWARD(g_gles, ret, name, params, args, fallback)

extern "C" {

// Signatures must match those in gl3.h, which declares these same C functions; calls made through
// that header then link to the definitions here. Without the library, functions that answer
// through a pointer, such as glGenTextures, glGetIntegerv and glGetShaderiv, leave the caller's
// variable untouched, so give it a value first. The fallbacks read as failure where GL has a value
// for it: 0 from glCheckFramebufferStatus is not GL_FRAMEBUFFER_COMPLETE, and 0 from
// glCreateShader is no shader. glGetError then never reports GL_NO_ERROR, so a loop that drains
// errors needs a limit of its own.
GL(void, glActiveTexture, (GLenum texture), (texture), )
GL(void, glAttachShader, (GLuint program, GLuint shader), (program, shader), )
GL(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer), )
GL(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer), )
GL(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer), )
GL(void, glBindTexture, (GLenum target, GLuint texture), (target, texture), )
GL(void, glBindVertexArray, (GLuint array), (array), )
GL(void, glBlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha),
   (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha), )
GL(void, glBlitFramebuffer, (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,
   GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter), (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1,
   dstY1, mask, filter), )
GL(void, glBufferData, (GLenum target, GLsizeiptr size, const void *data, GLenum usage), (target, size, data,
   usage), )
GL(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void *data), (target, offset,
   size, data), )
GL(GLenum, glCheckFramebufferStatus, (GLenum target), (target), 0)
GL(void, glClear, (GLbitfield mask), (mask), )
GL(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha), )
GL(void, glCompileShader, (GLuint shader), (shader), )
GL(GLuint, glCreateProgram, (), (), 0)
GL(GLuint, glCreateShader, (GLenum type), (type), 0)
GL(void, glCullFace, (GLenum mode), (mode), )
GL(void, glDeleteBuffers, (GLsizei n, const GLuint *buffers), (n, buffers), )
GL(void, glDeleteFramebuffers, (GLsizei n, const GLuint *framebuffers), (n, framebuffers), )
GL(void, glDeleteProgram, (GLuint program), (program), )
GL(void, glDeleteRenderbuffers, (GLsizei n, const GLuint *renderbuffers), (n, renderbuffers), )
GL(void, glDeleteShader, (GLuint shader), (shader), )
GL(void, glDeleteTextures, (GLsizei n, const GLuint *textures), (n, textures), )
GL(void, glDeleteVertexArrays, (GLsizei n, const GLuint *arrays), (n, arrays), )
GL(void, glDepthFunc, (GLenum func), (func), )
GL(void, glDepthMask, (GLboolean flag), (flag), )
GL(void, glDisable, (GLenum cap), (cap), )
GL(void, glDisableVertexAttribArray, (GLuint index), (index), )
GL(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count), )
GL(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void *indices), (mode, count, type,
   indices), )
GL(void, glDrawElementsInstanced, (GLenum mode, GLsizei count, GLenum type, const void *indices,
   GLsizei instancecount), (mode, count, type, indices, instancecount), )
GL(void, glEnable, (GLenum cap), (cap), )
GL(void, glEnableVertexAttribArray, (GLuint index), (index), )
GL(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget,
   GLuint renderbuffer), (target, attachment, renderbuffertarget, renderbuffer), )
GL(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
   GLint level), (target, attachment, textarget, texture, level), )
GL(void, glFrontFace, (GLenum mode), (mode), )
GL(void, glGenBuffers, (GLsizei n, GLuint *buffers), (n, buffers), )
GL(void, glGenFramebuffers, (GLsizei n, GLuint *framebuffers), (n, framebuffers), )
GL(void, glGenRenderbuffers, (GLsizei n, GLuint *renderbuffers), (n, renderbuffers), )
GL(void, glGenTextures, (GLsizei n, GLuint *textures), (n, textures), )
GL(void, glGenVertexArrays, (GLsizei n, GLuint *arrays), (n, arrays), )
GL(void, glGenerateMipmap, (GLenum target), (target), )
GL(GLenum, glGetError, (), (), GL_INVALID_OPERATION)
GL(void, glGetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname,
   GLint *params), (target, attachment, pname, params), )
GL(void, glGetIntegerv, (GLenum pname, GLint *data), (pname, data), )
GL(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (program,
   bufSize, length, infoLog), )
GL(void, glGetProgramiv, (GLuint program, GLenum pname, GLint *params), (program, pname, params), )
GL(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (shader,
   bufSize, length, infoLog), )
GL(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint *params), (shader, pname, params), )
GL(const GLubyte*, glGetString, (GLenum name), (name), nullptr)
GL(const GLubyte*, glGetStringi, (GLenum name, GLuint index), (name, index), nullptr)
GL(GLint, glGetUniformLocation, (GLuint program, const GLchar *name), (program, name), 0)
GL(void, glLinkProgram, (GLuint program), (program), )
GL(void, glPixelStorei, (GLenum pname, GLint param), (pname, param), )
GL(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
   void *pixels), (x, y, width, height, format, type, pixels), )
GL(void, glReleaseShaderCompiler, (), (), )
GL(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), (target,
   internalformat, width, height), )
GL(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), )
GL(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length),
   (shader, count, string, length), )
GL(void, glTexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
   GLint border, GLenum format, GLenum type, const void *pixels), (target, level, internalformat, width,
   height, border, format, type, pixels), )
GL(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param), )
GL(void, glTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
   GLsizei height, GLenum format, GLenum type, const void *pixels), (target, level, xoffset, yoffset, width,
   height, format, type, pixels), )
GL(void, glUniform1f, (GLint location, GLfloat v0), (location, v0), )
GL(void, glUniform1i, (GLint location, GLint v0), (location, v0), )
GL(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1), )
GL(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2), )
GL(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value), )
GL(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2,
   v3), )
GL(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value), )
GL(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value),
   (location, count, transpose, value), )
GL(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value),
   (location, count, transpose, value), )
GL(void, glUseProgram, (GLuint program), (program), )
GL(void, glVertexAttribDivisor, (GLuint index, GLuint divisor), (index, divisor), )
GL(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
   const void *pointer), (index, size, type, normalized, stride, pointer), )
GL(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), )

}  // extern "C"
