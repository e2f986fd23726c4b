#pragma once
// CPU-side textures: RGBA8 pixels made in code. The GL renderer uploads a texture the first time it
// is drawn and keeps the GPU copy, keyed by the texture's id, while some TextureRef to it is alive.
// A texture may be made later: its maker runs the first time its pixels are asked for (painted()),
// so a run that never draws it (a headless one) never spends the time.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace bb {

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Repeat, Clamp };

/// Width x height RGBA8 pixels, stored top row first (as in image files). Texture coordinate v = 0 is
/// the bottom row and v = 1 the top, so an image reads upright on a quad whose uv (0, 0) is bottom-left.
/// Every Texture object has its own id: a copy gets a new one.
class Texture {
 public:
  int width = 0;
  int height = 0;
  /// 4 bytes per pixel (r, g, b, a), width * height pixels, top row first. Empty in a texture made
  /// later until painted() is called.
  mutable std::vector<uint8_t> pixels;
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;
  /// Build mipmaps on upload (for textures seen at a distance or a slant, such as floors).
  bool mipmaps = true;

  Texture();
  /// A width x height texture filled with one colour (sizes below 0 are taken as 0).
  Texture(int w, int h, Color fill = {0, 0, 0, 0});
  Texture(const Texture& o);
  Texture(Texture&& o) noexcept;
  Texture& operator=(const Texture& o);
  Texture& operator=(Texture&& o) noexcept;
  ~Texture() = default;

  /// A w x h texture whose pixels `make` draws the first time painted() is called. `make` returns
  /// the texture drawn; only its pixels are kept (a maker that draws another size leaves this
  /// texture invalid, drawn untextured). Filter, wrap and mipmaps are this texture's.
  static Texture made_later(int w, int h, std::function<Texture()> make);
  /// The texture with its pixels there: a texture made later has its maker run now, once (on the
  /// thread that draws, usually the render thread; safe from any thread, the first caller paints
  /// and the others wait for it). Every other texture is returned as it is.
  const Texture& painted() const;
  /// True while a texture made later has not been painted yet.
  bool pending() const { return unpainted_.load(std::memory_order_acquire); }

  uint64_t id() const { return id_; }
  /// True when pixels holds exactly width * height * 4 bytes and both sizes are positive (a texture
  /// made later is painted first).
  bool valid() const;
  /// Writes one pixel (x from the left, y from the top); out-of-range positions are ignored.
  void set(int x, int y, Color c);
  /// Reads one pixel as 0..1 floats; out-of-range positions read as transparent black.
  Color get(int x, int y) const;

 private:
  uint64_t id_;
  mutable std::function<Texture()> make_;  // set until a texture made later is painted
  mutable std::atomic<bool> unpainted_{false};  // make_ is set (read without the painting lock)
};

using TextureRef = std::shared_ptr<const Texture>;

inline TextureRef share(Texture t) { return std::make_shared<const Texture>(std::move(t)); }

/// Converts a 0..1 channel (values outside are clamped) to a byte.
inline uint8_t to_byte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace bb
