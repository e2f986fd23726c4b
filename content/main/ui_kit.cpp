/*
 * Builds interface objects in layers: node makes a child with its rect, panel and label dress an
 * object that already exists, and caption and button combine these, returning references the
 * caller can adjust further.
 */
#include "content/main/ui_kit.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace bb::content::ui {

RectTransform at(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
  RectTransform rt;
  rt.anchor_min = anchor;
  // With both anchors on one point the rect does not stretch with its parent, so size_delta is its
  // whole size.
  rt.anchor_max = anchor;
  rt.pivot = pivot;
  rt.anchored_position = pos;
  rt.size_delta = size;
  return rt;
}

Object& node(Scene& scene, std::string name, Object& parent, const RectTransform& rt) {
  Object& o = *scene.create(std::move(name), &parent);
  o.add<RectTransform>(rt);
  return o;
}

Image& panel(Object& o, Color fill, Color accent, float radius, float glow) {
  Image& img = o.add<Image>();
  img.color = fill;
  img.corner_radius = radius;
  img.outline_width = 2;
  img.outline_color = accent;
  img.glow = glow;
  return img;
}

Text& label(Object& o, std::string text, float size, Color color, bool bold) {
  Text& t = o.add<Text>(std::move(text));
  t.font_size = size;
  t.color = color;
  t.bold = bold;
  t.align = TextAlign::Center;
  return t;
}

Text& caption(Scene& scene, Object& parent, std::string name, std::string text, float size, Color color) {
  Object& o = node(scene, std::move(name), parent, RectTransform::stretch());
  // No weight is passed, so captions take label's default, bold.
  return label(o, std::move(text), size, color);
}

Object& button(Scene& scene, std::string name, Object& parent, const RectTransform& rt, std::string text,
               Color accent, std::string target, std::string operation, std::optional<int> arg) {
  Object& o = node(scene, std::move(name), parent, rt);
  panel(o, kPanel, accent, 12, 8);
  o.add<Button>(std::move(target), std::move(operation), arg);
  // The text scales with the height in size_delta: 50 gives a font size of 21. This expects
  // anchors that coincide, as at() sets them.
  caption(scene, o, "Label", std::move(text), rt.size_delta.y * 0.42f, accent);
  return o;
}

}  // namespace bb::content::ui
