/*
 * Builds linked GL programs from shader source and manages offscreen framebuffers. Program::build
 * sends both sources through compile, links them and swaps the result in; operator[] then resolves
 * uniform names against that program and remembers the answers. A Target's zero handles mean
 * nothing is held, so make_target can rebuild one in place. Failures return 0 or false, with the
 * GL objects made on the way deleted first.
 */
#include "engine/render/gl_util.h"

#include <cstring>
#include <vector>

namespace bb::gl {

namespace {
// Returns 0 on failure, after deleting the shader; a nonzero result is the caller's to delete.
GLuint compile(GLenum type, const char* src, const char* label, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // A reported length of 0 still gives one zero byte, so log.data() is a valid empty string.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) {
      *error = std::string(label) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader failed to compile: " + log.data();
    }
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

bool Program::build(const char* vertex_src, const char* fragment_src, const char* label, std::string* error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex_src, label, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_src, label, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only flags it: GL frees it when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = std::string(label) + " program failed to link: " + log.data();
    glDeleteProgram(p);
    return false;
  }
  // Dropped only after the new program has linked, so a failed rebuild leaves id_ and its cached
  // locations usable.
  if (id_) glDeleteProgram(id_);
  id_ = p;
  // Locations belong to one linked program; old ones could send values to the wrong uniforms.
  locations_.clear();
  return true;
}

GLint Program::operator[](const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, name);
  // A -1 is cached too, so an absent uniform is queried once per build.
  locations_.emplace(name, loc);
  return loc;
}

// Changes bindings: past the framebuffer check, framebuffer 0 is bound, whatever was bound before.
bool make_target(Target& t, int width, int height, ColorFormat format, bool with_depth) {
  destroy_target(t);
  // A 0x0 request becomes 1x1, and t.width and t.height report the clamped size.
  width = width > 0 ? width : 1;
  height = height > 0 ? height : 1;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  if (format == ColorFormat::Rgba16F) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (with_depth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A format the driver cannot render to may also leave an error behind; clear it.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    destroy_target(t);
    return false;
  }
  t.width = width;
  t.height = height;
  return true;
}

void destroy_target(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Zeroed handles make a second call delete nothing.
  t = Target{};
}

bool has_extension(const char* name) {
  GLint n = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &n);
  for (GLint i = 0; i < n; ++i) {
    const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
}

}  // namespace bb::gl
