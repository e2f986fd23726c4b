#pragma once
// Small GL ES 3.0 helpers for the GL renderer: programs with cached uniform locations and offscreen
// render targets. Internal to engine/render; every call needs the renderer's current context.

#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

namespace bb::gl {

/// A linked program; uniform locations are looked up once and cached by name.
class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /// Compiles and links; on failure returns false with the driver's log in *error.
  bool build(const char* vertex_src, const char* fragment_src, const char* label, std::string* error);
  void use() const { glUseProgram(id_); }
  GLuint id() const { return id_; }
  /// Location of a uniform (-1 when the driver optimised it away; GL ignores writes to -1).
  GLint operator[](const char* name);

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

/// An offscreen framebuffer with one colour texture and an optional depth renderbuffer.
struct Target {
  GLuint fbo = 0;
  GLuint color = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;
};

/// Colour formats the renderer tries for its offscreen targets, best first.
enum class ColorFormat { Rgba16F, Rgba8 };

/// (Re)creates target at the given size; false (and an empty target) when the framebuffer is incomplete.
bool make_target(Target& target, int width, int height, ColorFormat format, bool with_depth);
void destroy_target(Target& target);

/// True when the context lists the extension.
bool has_extension(const char* name);

}  // namespace bb::gl
