#pragma once
// Text to pixels with SDL2_ttf. Works without a display (headless layout can measure with it).
// Fonts are opened from a folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf (the build's
// BB_ASSET_DIR). A font that cannot be opened is reported once; its texts then measure and draw as nothing.

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/frame.h"
#include "engine/render/texture.h"

struct _TTF_Font;

namespace bb {

class TextRasterizer {
 public:
  /// font_dir: the folder with the DejaVu fonts. Nothing is opened until first use.
  explicit TextRasterizer(std::string font_dir);
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  /// Splits text into lines at '\n' and, when wrap_width > 0, at spaces so each line fits wrap_width
  /// pixels (a single word wider than that keeps its own line).
  std::vector<std::string> layout(std::string_view text, int size_px, bool bold, int wrap_width);
  /// Pixel size of the laid-out block ({0, 0} for empty text or a missing font).
  Vec2 measure(std::string_view text, int size_px, bool bold = false, int wrap_width = 0);
  /// The laid-out block as an image in the given colour (RGB everywhere, coverage in alpha), lines
  /// aligned within the block's width. Nothing for empty text or a missing font.
  std::optional<Texture> render(std::string_view text, int size_px, Color color, TextAlign align = TextAlign::Left,
                                bool bold = false, int wrap_width = 0);

  /// Font sizes are clamped to this range (pixels).
  static constexpr int kMinSize = 4;
  static constexpr int kMaxSize = 400;

 private:
  struct OpenFont {
    int size;
    bool bold;
    _TTF_Font* font;
  };
  _TTF_Font* font(int size_px, bool bold);
  int text_width(_TTF_Font* f, const std::string& s);

  std::string dir_;
  bool ttf_ready_ = false;
  bool init_failed_ = false;
  bool reported_[2] = {false, false};
  std::list<OpenFont> fonts_;  // most recently used first
};

}  // namespace bb
