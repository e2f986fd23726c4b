#pragma once
// A text of the interface.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/frame.h"

namespace bb {

/// Draws a text inside its object's rect: lines aligned horizontally by `align`, the block
/// centred vertically. A rect of zero size makes the pivot point the text's anchor instead.
class Text : public ComponentOf<Text> {
 public:
  /// Reference pixels.
  float font_size = 24;
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
  bool bold = false;
  /// Breaks lines at spaces to fit the rect's width.
  bool wrap = false;

  Text() = default;
  explicit Text(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

}  // namespace bb
