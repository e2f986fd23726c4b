#pragma once
// The renderer interface the engine loop drives, once per displayed frame:
//   begin_frame(w, h); draw(frame) [one or more times]; end_frame(); [screenshot(path)]; window.swap()
// Two implementations: GlesRenderer (OpenGL ES 3.0, in a window) and NullRenderer (headless).

#include <string>
#include <string_view>

#include "engine/render/frame.h"

namespace bb {

/// High: offscreen HDR target with a bloom pass. Low: draws straight to the output, no bloom, and
/// textures seen from afar read one mipmap level (for slow machines; the game's graphics choice
/// switches it).
enum class Quality { Low, High };

/// What the last completed frame contained (items given) and cost (GL draw calls).
struct RenderStats {
  int mesh_draws = 0;
  int sprites = 0;
  int lines = 0;
  int particles = 0;
  int overlay_rects = 0;
  int overlay_images = 0;
  int overlay_texts = 0;
  /// GL draw calls issued (0 for the null renderer).
  int draw_calls = 0;
  /// Items skipped because their data was bad (invalid mesh, mismatched arrays...).
  int skipped = 0;
  /// What had to be made for the GPU: meshes and textures drawn for the first time, texts drawn
  /// into images (the frames that do this take longer).
  int uploads = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  /// Starts a frame for a drawable of width x height pixels (sizes below 1 count as 1).
  virtual void begin_frame(int width, int height) = 0;
  /// Draws one frame description: its world through its camera into the camera's viewport, then its
  /// overlay over the whole drawable. Several calls per frame layer in call order.
  virtual void draw(const Frame& frame) = 0;
  /// Finishes the frame and presents it to the default framebuffer (the window swaps afterwards).
  virtual void end_frame() = 0;
  /// Saves the last completed frame as a PNG, top row first. False (with a log line) when there is no
  /// frame to save or the file cannot be written. A renderer that draws to the window reads the
  /// window's pixels, which are only there until the window swaps: draw the frame again offscreen
  /// first (RenderSystem::screenshot does).
  virtual bool screenshot(const std::string& path) = 0;
  /// True when frames go straight into the window's framebuffer (no copy of an offscreen image).
  virtual bool draws_to_window() const { return false; }
  /// While on, frames are drawn into the renderer's own image and not shown, so screenshot() can
  /// read them at any time. Only between frames.
  virtual void set_offscreen(bool on) { (void)on; }
  virtual void set_quality(Quality q) = 0;
  virtual Quality quality() const = 0;
  /// Scales the glow around bright surfaces (1 as configured, lower for a softer picture); a
  /// renderer without glow ignores it.
  virtual void set_bloom_scale(float scale) { bloom_scale_ = scale; }
  float bloom_scale() const { return bloom_scale_; }
  /// Counts of the last completed frame.
  virtual const RenderStats& stats() const = 0;
  virtual std::string_view name() const = 0;

 protected:
  float bloom_scale_ = 1.0f;
};

}  // namespace bb
