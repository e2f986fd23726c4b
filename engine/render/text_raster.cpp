/*
 * Turns text into line strings, a pixel size or an image. font() starts SDL_ttf on first use and
 * keeps a small list of open fonts. layout() breaks the text, and measure() and render() build on
 * both, so a measured block and a drawn one have the same lines. render() rasterises line by line,
 * then copies only coverage into one texture. The font list changes during these calls and has no
 * lock, so calls on one object must not overlap.
 */
#include "engine/render/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace bb {

namespace {
constexpr size_t kMaxOpenFonts = 12;
constexpr int kMaxLines = 256;
constexpr int kMaxImageSide = 4096;
}  // namespace

TextRasterizer::TextRasterizer(std::string font_dir) : dir_(std::move(font_dir)) {}

TextRasterizer::~TextRasterizer() {
  // Fonts go before TTF_Quit, since SDL_ttf must still be running to close them.
  for (OpenFont& f : fonts_) TTF_CloseFont(f.font);
  fonts_.clear();
  if (ttf_ready_) TTF_Quit();
}

_TTF_Font* TextRasterizer::font(int size_px, bool bold) {
  if (init_failed_) return nullptr;
  if (!ttf_ready_) {
    if (TTF_Init() != 0) {
      debug_log(std::string("text: SDL_ttf failed to start (") + TTF_GetError() + "); texts will not be drawn");
      init_failed_ = true;
      return nullptr;
    }
    ttf_ready_ = true;
  }
  // Clamping comes before the lookup, so sizes 1 and 4 share one open font.
  size_px = std::clamp(size_px, kMinSize, kMaxSize);
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
    if (it->size == size_px && it->bold == bold) {
      fonts_.splice(fonts_.begin(), fonts_, it);
      return it->font;
    }
  }
  int which = bold ? 1 : 0;
  // The flag is per face, not per size: after one failure no new size of it is tried, while sizes
  // already open are still found above.
  if (reported_[which]) return nullptr;  // this file failed to open before; stay quiet
  std::string path = dir_ + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  TTF_Font* f = TTF_OpenFont(path.c_str(), size_px);
  if (!f) {
    debug_log("text: cannot open font " + path + " (" + TTF_GetError() + "); texts in it will not be drawn");
    reported_[which] = true;
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_.push_front({size_px, bold, f});
  // The new font is at the front, so the one closed is the least recently used. Pointers handed
  // out for it earlier are dead from here on.
  if (fonts_.size() > kMaxOpenFonts) {
    TTF_CloseFont(fonts_.back().font);
    fonts_.pop_back();
  }
  return f;
}

int TextRasterizer::text_width(_TTF_Font* f, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

std::vector<std::string> TextRasterizer::layout(std::string_view text, int size_px, bool bold, int wrap_width) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  TTF_Font* f = wrap_width > 0 ? font(size_px, bold) : nullptr;
  size_t start = 0;
  // Using <= lets a trailing newline give a last empty line: "a\n" becomes "a" and an empty
  // string.
  while (start <= text.size() && static_cast<int>(lines.size()) < kMaxLines) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!f) {
      lines.emplace_back(para);
    } else {
      // Greedy word wrap at spaces.
      std::string current;
      size_t i = 0;
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
        std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
        // An empty current line takes its word without this test, which keeps a too-wide word from
        // pushing out a blank line first.
        if (!current.empty() && text_width(f, candidate) > wrap_width) {
          lines.push_back(current);
          current = std::string(word);
        } else {
          current = std::move(candidate);
        }
        if (sp == std::string_view::npos) break;
        i = sp + 1;
      }
      lines.push_back(current);
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

Vec2 TextRasterizer::measure(std::string_view text, int size_px, bool bold, int wrap_width) {
  if (text.empty()) return {};
  TTF_Font* f = font(size_px, bold);
  if (!f) return {};
  // layout() asks for the same size and face, now at the front of the list, so f stays open.
  std::vector<std::string> lines = layout(text, size_px, bold, wrap_width);
  int w = 0;
  for (const std::string& l : lines) w = std::max(w, text_width(f, l));
  return {static_cast<float>(w), static_cast<float>(TTF_FontLineSkip(f) * static_cast<int>(lines.size()))};
}

std::optional<Texture> TextRasterizer::render(std::string_view text, int size_px, Color color, TextAlign align,
                                              bool bold, int wrap_width) {
  if (text.empty()) return std::nullopt;
  TTF_Font* f = font(size_px, bold);
  if (!f) return std::nullopt;
  std::vector<std::string> lines = layout(text, size_px, bold, wrap_width);
  // Opaque here, because the colour's alpha is multiplied in per pixel below; using it here too
  // would apply it twice.
  const SDL_Color fg{to_byte(color.r), to_byte(color.g), to_byte(color.b), 255};
  const int skip = std::max(TTF_FontLineSkip(f), 1);

  std::vector<SDL_Surface*> surfaces;
  int width = 0;
  for (const std::string& l : lines) {
    SDL_Surface* s = nullptr;
    if (!l.empty()) {
      SDL_Surface* raw = TTF_RenderUTF8_Blended(f, l.c_str(), fg);
      if (raw) {
        // RGBA32 fixes the byte order on any machine, so alpha is byte 3 of each pixel.
        s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
      }
    }
    surfaces.push_back(s);
    if (s) width = std::max(width, s->w);
  }
  width = std::min(width, kMaxImageSide);
  int height = std::min(skip * static_cast<int>(lines.size()), kMaxImageSide);
  if (width <= 0 || height <= 0) {
    for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
    return std::nullopt;
  }

  // Transparent pixels keep the text colour so linear filtering never darkens the glyph edges.
  Texture img(width, height, Color{color.r, color.g, color.b, 0});
  img.mipmaps = false;
  img.wrap = TextureWrap::Clamp;
  for (size_t li = 0; li < surfaces.size(); ++li) {
    SDL_Surface* s = surfaces[li];
    if (!s) continue;
    int top = static_cast<int>(li) * skip;
    int x0 = align == TextAlign::Left ? 0 : align == TextAlign::Center ? (width - s->w) / 2 : width - s->w;
    // Negative only if the width was capped: a centred 5000 pixel line in 4096 gives -452, and 0
    // keeps its left part.
    x0 = std::max(x0, 0);
    SDL_LockSurface(s);
    const auto* src = static_cast<const uint8_t*>(s->pixels);
    // Past the capped height this goes negative and the loop does nothing: with skip 20, line
    // index 205 starts at 4100, which leaves -4 rows.
    int rows = std::min(s->h, height - top);
    int cols = std::min(s->w, width - x0);
    for (int y = 0; y < rows; ++y) {
      const uint8_t* row = src + static_cast<ptrdiff_t>(y) * s->pitch;
      uint8_t* dst = img.pixels.data() + (static_cast<size_t>(top + y) * static_cast<size_t>(width) + static_cast<size_t>(x0)) * 4;
      for (int x = 0; x < cols; ++x) {
        // Coverage from the rasteriser times the colour's own alpha.
        dst[x * 4 + 3] = static_cast<uint8_t>(row[x * 4 + 3] * std::clamp(color.a, 0.0f, 1.0f) + 0.5f);
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  return img;
}

}  // namespace bb
