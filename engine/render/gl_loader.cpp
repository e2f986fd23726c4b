// OpenGL ES is loaded the first time one of its functions is called, not when the program
// starts: a headless run, which never draws, does without libGLESv2 and its dispatch library
// (their loading and relocation were about a quarter of a millisecond of every headless start).
//
// As with SDL (sdl_loader.cpp): each GL function the engine calls is defined here under its own
// name, with the header's own declaration (the compiler checks that they agree), and calls the
// library's function, looked up once in that library (dlsym on its handle, so never these
// definitions again). Nothing links libGLESv2, so nothing else exports these names. A function
// this file does not define yet fails to link: add it here, as the others are. When the library
// cannot be loaded every call does nothing and returns 0 (glGetError: GL_INVALID_OPERATION); a
// window's GL context cannot have been made then either.
#include <GLES3/gl3.h>
#include <dlfcn.h>

namespace {

void* library() {
  static void* const handle = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

void* find(const char* name) {
  void* handle = library();
  return handle ? dlsym(handle, name) : nullptr;
}

// The library's own function `name` as a pointer of the declared type, found once.
#define BB_REAL(name)                                                     \
  static const auto real = reinterpret_cast<decltype(&name)>(find(#name)); \
  if (!real)

}  // namespace

extern "C" {

void GL_APIENTRY glActiveTexture(GLenum texture) {
  BB_REAL(glActiveTexture) return;
  real(texture);
}
void GL_APIENTRY glAttachShader(GLuint program, GLuint shader) {
  BB_REAL(glAttachShader) return;
  real(program, shader);
}
void GL_APIENTRY glBindBuffer(GLenum target, GLuint buffer) {
  BB_REAL(glBindBuffer) return;
  real(target, buffer);
}
void GL_APIENTRY glBindFramebuffer(GLenum target, GLuint framebuffer) {
  BB_REAL(glBindFramebuffer) return;
  real(target, framebuffer);
}
void GL_APIENTRY glBindRenderbuffer(GLenum target, GLuint renderbuffer) {
  BB_REAL(glBindRenderbuffer) return;
  real(target, renderbuffer);
}
void GL_APIENTRY glBindTexture(GLenum target, GLuint texture) {
  BB_REAL(glBindTexture) return;
  real(target, texture);
}
void GL_APIENTRY glBindVertexArray(GLuint array) {
  BB_REAL(glBindVertexArray) return;
  real(array);
}
void GL_APIENTRY glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha) {
  BB_REAL(glBlendFuncSeparate) return;
  real(sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha);
}
void GL_APIENTRY glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter) {
  BB_REAL(glBlitFramebuffer) return;
  real(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}
void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage) {
  BB_REAL(glBufferData) return;
  real(target, size, data, usage);
}
void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data) {
  BB_REAL(glBufferSubData) return;
  real(target, offset, size, data);
}
GLenum GL_APIENTRY glCheckFramebufferStatus(GLenum target) {
  BB_REAL(glCheckFramebufferStatus) return 0;
  return real(target);
}
void GL_APIENTRY glClear(GLbitfield mask) {
  BB_REAL(glClear) return;
  real(mask);
}
void GL_APIENTRY glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  BB_REAL(glClearColor) return;
  real(red, green, blue, alpha);
}
void GL_APIENTRY glCompileShader(GLuint shader) {
  BB_REAL(glCompileShader) return;
  real(shader);
}
GLuint GL_APIENTRY glCreateProgram(void) {
  BB_REAL(glCreateProgram) return 0;
  return real();
}
GLuint GL_APIENTRY glCreateShader(GLenum type) {
  BB_REAL(glCreateShader) return 0;
  return real(type);
}
void GL_APIENTRY glCullFace(GLenum mode) {
  BB_REAL(glCullFace) return;
  real(mode);
}
void GL_APIENTRY glDeleteBuffers(GLsizei n, const GLuint *buffers) {
  BB_REAL(glDeleteBuffers) return;
  real(n, buffers);
}
void GL_APIENTRY glDeleteFramebuffers(GLsizei n, const GLuint *framebuffers) {
  BB_REAL(glDeleteFramebuffers) return;
  real(n, framebuffers);
}
void GL_APIENTRY glDeleteProgram(GLuint program) {
  BB_REAL(glDeleteProgram) return;
  real(program);
}
void GL_APIENTRY glDeleteRenderbuffers(GLsizei n, const GLuint *renderbuffers) {
  BB_REAL(glDeleteRenderbuffers) return;
  real(n, renderbuffers);
}
void GL_APIENTRY glDeleteShader(GLuint shader) {
  BB_REAL(glDeleteShader) return;
  real(shader);
}
void GL_APIENTRY glDeleteTextures(GLsizei n, const GLuint *textures) {
  BB_REAL(glDeleteTextures) return;
  real(n, textures);
}
void GL_APIENTRY glDeleteVertexArrays(GLsizei n, const GLuint *arrays) {
  BB_REAL(glDeleteVertexArrays) return;
  real(n, arrays);
}
void GL_APIENTRY glDepthFunc(GLenum func) {
  BB_REAL(glDepthFunc) return;
  real(func);
}
void GL_APIENTRY glDepthMask(GLboolean flag) {
  BB_REAL(glDepthMask) return;
  real(flag);
}
void GL_APIENTRY glDisable(GLenum cap) {
  BB_REAL(glDisable) return;
  real(cap);
}
void GL_APIENTRY glDisableVertexAttribArray(GLuint index) {
  BB_REAL(glDisableVertexAttribArray) return;
  real(index);
}
void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  BB_REAL(glDrawArrays) return;
  real(mode, first, count);
}
void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices) {
  BB_REAL(glDrawElements) return;
  real(mode, count, type, indices);
}
void GL_APIENTRY glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void *indices, GLsizei instancecount) {
  BB_REAL(glDrawElementsInstanced) return;
  real(mode, count, type, indices, instancecount);
}
void GL_APIENTRY glEnable(GLenum cap) {
  BB_REAL(glEnable) return;
  real(cap);
}
void GL_APIENTRY glEnableVertexAttribArray(GLuint index) {
  BB_REAL(glEnableVertexAttribArray) return;
  real(index);
}
void GL_APIENTRY glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) {
  BB_REAL(glFramebufferRenderbuffer) return;
  real(target, attachment, renderbuffertarget, renderbuffer);
}
void GL_APIENTRY glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) {
  BB_REAL(glFramebufferTexture2D) return;
  real(target, attachment, textarget, texture, level);
}
void GL_APIENTRY glFrontFace(GLenum mode) {
  BB_REAL(glFrontFace) return;
  real(mode);
}
void GL_APIENTRY glGenBuffers(GLsizei n, GLuint *buffers) {
  BB_REAL(glGenBuffers) return;
  real(n, buffers);
}
void GL_APIENTRY glGenFramebuffers(GLsizei n, GLuint *framebuffers) {
  BB_REAL(glGenFramebuffers) return;
  real(n, framebuffers);
}
void GL_APIENTRY glGenRenderbuffers(GLsizei n, GLuint *renderbuffers) {
  BB_REAL(glGenRenderbuffers) return;
  real(n, renderbuffers);
}
void GL_APIENTRY glGenTextures(GLsizei n, GLuint *textures) {
  BB_REAL(glGenTextures) return;
  real(n, textures);
}
void GL_APIENTRY glGenVertexArrays(GLsizei n, GLuint *arrays) {
  BB_REAL(glGenVertexArrays) return;
  real(n, arrays);
}
void GL_APIENTRY glGenerateMipmap(GLenum target) {
  BB_REAL(glGenerateMipmap) return;
  real(target);
}
GLenum GL_APIENTRY glGetError(void) {
  BB_REAL(glGetError) return GL_INVALID_OPERATION;
  return real();
}
void GL_APIENTRY glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint *params) {
  BB_REAL(glGetFramebufferAttachmentParameteriv) return;
  real(target, attachment, pname, params);
}
void GL_APIENTRY glGetIntegerv(GLenum pname, GLint *data) {
  BB_REAL(glGetIntegerv) return;
  real(pname, data);
}
void GL_APIENTRY glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
  BB_REAL(glGetProgramInfoLog) return;
  real(program, bufSize, length, infoLog);
}
void GL_APIENTRY glGetProgramiv(GLuint program, GLenum pname, GLint *params) {
  BB_REAL(glGetProgramiv) return;
  real(program, pname, params);
}
void GL_APIENTRY glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
  BB_REAL(glGetShaderInfoLog) return;
  real(shader, bufSize, length, infoLog);
}
void GL_APIENTRY glGetShaderiv(GLuint shader, GLenum pname, GLint *params) {
  BB_REAL(glGetShaderiv) return;
  real(shader, pname, params);
}
const GLubyte *GL_APIENTRY glGetString(GLenum name) {
  BB_REAL(glGetString) return nullptr;
  return real(name);
}
const GLubyte *GL_APIENTRY glGetStringi(GLenum name, GLuint index) {
  BB_REAL(glGetStringi) return nullptr;
  return real(name, index);
}
GLint GL_APIENTRY glGetUniformLocation(GLuint program, const GLchar *name) {
  BB_REAL(glGetUniformLocation) return 0;
  return real(program, name);
}
void GL_APIENTRY glLinkProgram(GLuint program) {
  BB_REAL(glLinkProgram) return;
  real(program);
}
void GL_APIENTRY glPixelStorei(GLenum pname, GLint param) {
  BB_REAL(glPixelStorei) return;
  real(pname, param);
}
void GL_APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels) {
  BB_REAL(glReadPixels) return;
  real(x, y, width, height, format, type, pixels);
}
void GL_APIENTRY glReleaseShaderCompiler(void) {
  BB_REAL(glReleaseShaderCompiler) return;
  real();
}
void GL_APIENTRY glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
  BB_REAL(glRenderbufferStorage) return;
  real(target, internalformat, width, height);
}
void GL_APIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  BB_REAL(glScissor) return;
  real(x, y, width, height);
}
void GL_APIENTRY glShaderSource(GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length) {
  BB_REAL(glShaderSource) return;
  real(shader, count, string, length);
}
void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels) {
  BB_REAL(glTexImage2D) return;
  real(target, level, internalformat, width, height, border, format, type, pixels);
}
void GL_APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
  BB_REAL(glTexParameteri) return;
  real(target, pname, param);
}
void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels) {
  BB_REAL(glTexSubImage2D) return;
  real(target, level, xoffset, yoffset, width, height, format, type, pixels);
}
void GL_APIENTRY glUniform1f(GLint location, GLfloat v0) {
  BB_REAL(glUniform1f) return;
  real(location, v0);
}
void GL_APIENTRY glUniform1i(GLint location, GLint v0) {
  BB_REAL(glUniform1i) return;
  real(location, v0);
}
void GL_APIENTRY glUniform2f(GLint location, GLfloat v0, GLfloat v1) {
  BB_REAL(glUniform2f) return;
  real(location, v0, v1);
}
void GL_APIENTRY glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {
  BB_REAL(glUniform3f) return;
  real(location, v0, v1, v2);
}
void GL_APIENTRY glUniform3fv(GLint location, GLsizei count, const GLfloat *value) {
  BB_REAL(glUniform3fv) return;
  real(location, count, value);
}
void GL_APIENTRY glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
  BB_REAL(glUniform4f) return;
  real(location, v0, v1, v2, v3);
}
void GL_APIENTRY glUniform4fv(GLint location, GLsizei count, const GLfloat *value) {
  BB_REAL(glUniform4fv) return;
  real(location, count, value);
}
void GL_APIENTRY glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  BB_REAL(glUniformMatrix3fv) return;
  real(location, count, transpose, value);
}
void GL_APIENTRY glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  BB_REAL(glUniformMatrix4fv) return;
  real(location, count, transpose, value);
}
void GL_APIENTRY glUseProgram(GLuint program) {
  BB_REAL(glUseProgram) return;
  real(program);
}
void GL_APIENTRY glVertexAttribDivisor(GLuint index, GLuint divisor) {
  BB_REAL(glVertexAttribDivisor) return;
  real(index, divisor);
}
void GL_APIENTRY glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer) {
  BB_REAL(glVertexAttribPointer) return;
  real(index, size, type, normalized, stride, pointer);
}
void GL_APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  BB_REAL(glViewport) return;
  real(x, y, width, height);
}

}  // extern "C"
