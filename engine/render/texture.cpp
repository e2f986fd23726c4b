/*
 * Holds RGBA8 pixels that are either filled at once or painted on first need. made_later() stores
 * a size and a maker; painted() runs the maker under a shared lock, and valid(), get() and set()
 * go through it. Copying, moving or assigning gives the target a fresh id, so a cache keyed by id
 * sees a new texture, while set() keeps the id.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace bb {

namespace {
uint64_t next_texture_id() {
  // Relaxed order is enough: the ids only have to differ, and nothing else is published through
  // the counter.
  static std::atomic<uint64_t> counter{1};
  return counter.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Texture::Texture() : id_(next_texture_id()) {}

Texture::Texture(int w, int h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)), id_(next_texture_id()) {
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  const uint8_t px[4] = {to_byte(fill.r), to_byte(fill.g), to_byte(fill.b), to_byte(fill.a)};
  for (size_t i = 0; i < pixels.size(); i += 4) std::copy(px, px + 4, pixels.begin() + static_cast<std::ptrdiff_t>(i));
}

// A pending source hands over a copy of its maker, so source and copy each paint for themselves.
// make_ is declared before unpainted_, so it is set when the flag is read off it.
Texture::Texture(const Texture& o)
    : width(o.width), height(o.height), pixels(o.pixels), filter(o.filter), wrap(o.wrap), mipmaps(o.mipmaps),
      id_(next_texture_id()), make_(o.make_), unpainted_(static_cast<bool>(make_)) {}
Texture::Texture(Texture&& o) noexcept
    : width(o.width), height(o.height), pixels(std::move(o.pixels)), filter(o.filter), wrap(o.wrap),
      mipmaps(o.mipmaps), id_(next_texture_id()), make_(std::move(o.make_)), unpainted_(static_cast<bool>(make_)) {
  // A moved-from std::function is in an unspecified state, so it is cleared by hand.
  o.make_ = nullptr;
  o.unpainted_ = false;
}
Texture& Texture::operator=(const Texture& o) {
  if (this != &o) {
    width = o.width;
    height = o.height;
    pixels = o.pixels;
    filter = o.filter;
    wrap = o.wrap;
    mipmaps = o.mipmaps;
    id_ = next_texture_id();
    make_ = o.make_;
    unpainted_ = static_cast<bool>(make_);
  }
  return *this;
}
Texture& Texture::operator=(Texture&& o) noexcept {
  if (this != &o) {
    width = o.width;
    height = o.height;
    pixels = std::move(o.pixels);
    filter = o.filter;
    wrap = o.wrap;
    mipmaps = o.mipmaps;
    id_ = next_texture_id();
    make_ = std::move(o.make_);
    o.make_ = nullptr;
    unpainted_ = static_cast<bool>(make_);
    o.unpainted_ = false;
  }
  return *this;
}

Texture Texture::made_later(int w, int h, std::function<Texture()> make) {
  Texture t;
  t.width = std::max(w, 0);
  t.height = std::max(h, 0);
  t.make_ = std::move(make);
  t.unpainted_ = static_cast<bool>(t.make_);
  return t;
}

namespace {
// Painting is rare (once per texture made later), so one lock serves them all; recursive, since a
// maker may paint from another texture made later.
std::recursive_mutex& painting() {
  static std::recursive_mutex m;
  return m;
}
}  // namespace

const Texture& Texture::painted() const {
  // Acquire pairs with the release below, so a thread that sees false also sees the finished
  // pixels.
  if (!unpainted_.load(std::memory_order_acquire)) return *this;
  std::lock_guard lock(painting());
  // Checked again under the lock: a thread that waited here finds the maker gone.
  if (make_) {
    std::function<Texture()> make = std::move(make_);
    make_ = nullptr;
    Texture made = make();
    if (made.width == width && made.height == height) pixels = std::move(made.pixels);
  }
  unpainted_.store(false, std::memory_order_release);
  return *this;
}

bool Texture::valid() const {
  painted();
  return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

void Texture::set(int x, int y, Color c) {
  // The range test comes first, so a miss never triggers painting; a hit paints before writing, so
  // the maker cannot overwrite the new pixel.
  if (x < 0 || y < 0 || x >= width || y >= height || !valid()) return;
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  pixels[i] = to_byte(c.r);
  pixels[i + 1] = to_byte(c.g);
  pixels[i + 2] = to_byte(c.b);
  pixels[i + 3] = to_byte(c.a);
}

Color Texture::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || !valid()) return {0, 0, 0, 0};
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

}  // namespace bb
