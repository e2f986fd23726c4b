#pragma once
// The OpenGL ES 3.0 renderer. Needs a current GL ES 3.0 context (SdlWindow::create makes one) for its
// whole life, from create() to destruction, on the thread that calls it: the context, and with it
// the renderer, may move to another thread between calls (the render thread, docs/engine.md).
//
// Frame pipeline (Quality::High): the world is drawn into an offscreen HDR target (RGBA16F where the
// driver can render to it, else RGBA8) over a gradient background; opaque meshes front to back, then
// transparent meshes, sprites, lines and particles. A bright pass down-samples to half resolution, three
// blur levels (1/2, 1/4, 1/8) are combined with the scene and a soft shoulder into the output; the
// overlay is drawn on top, batched (texts in one shared image, see docs/components.md). Quality::Low
// draws the world straight into the output (no bloom passes; mipmapped textures read one level per
// pixel instead of blending two, none for smooth textures; lit meshes are lit once per corner, not
// per pixel). Unlit additive copies of one mesh are drawn instanced, in both. The output is the window's own framebuffer when it has a depth
// buffer (SdlWindow asks for one), else, and while offscreen, an RGBA8 target that end_frame copies to
// the window. The output is cleared when the frame first draws into it (or at end_frame).

#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/text_raster.h"

namespace bb {

struct GlesRendererOptions {
  /// Folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf (the build's BB_ASSET_DIR).
  std::string asset_dir;
  Quality quality = Quality::High;
  /// Most rendered text images kept (least recently drawn ones are freed first).
  size_t text_cache_entries = 256;
  /// Bloom tuning: brightness where glow starts, and how strong it is.
  float bloom_threshold = 0.85f;
  float bloom_strength = 1.0f;
};

class GlesRenderer final : public Renderer {
 public:
  /// Compiles the programs and checks framebuffer formats. Returns nullptr and sets *error when the
  /// context is not GL ES 3.0 capable or a program fails to build.
  static std::unique_ptr<GlesRenderer> create(const GlesRendererOptions& options, std::string* error);
  ~GlesRenderer() override;
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  void begin_frame(int width, int height) override;
  void draw(const Frame& frame) override;
  void end_frame() override;
  bool screenshot(const std::string& path) override;
  void set_quality(Quality q) override;
  Quality quality() const override;
  bool draws_to_window() const override;
  void set_offscreen(bool on) override;
  void set_bloom_scale(float scale) override;
  const RenderStats& stats() const override;
  std::string_view name() const override { return "gles3"; }

  /// False when no offscreen format could be rendered to: then High draws like Low.
  bool bloom_available() const;
  /// The text rasteriser the renderer draws with (for measuring texts the same way).
  TextRasterizer& text();
  /// GPU objects currently cached (for tests of the caches).
  size_t cached_meshes() const;
  size_t cached_textures() const;
  size_t cached_texts() const;
  /// The GL_RENDERER string (e.g. "llvmpipe (LLVM 15.0.6, 256 bits)").
  std::string gl_renderer_name() const;

 private:
  struct Impl;
  explicit GlesRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bb
