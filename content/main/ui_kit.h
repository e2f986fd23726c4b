#pragma once
// Small builders for the neon interface of the "main" scene: panels, labels and buttons laid out
// on the 1280x720 reference screen.

#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace bb {
class Object;
class Scene;
class Image;
class Text;
class Button;
}  // namespace bb

namespace bb::content::ui {

// The palette.
inline constexpr Color kCyan{0.1f, 0.95f, 1.0f, 1};
inline constexpr Color kMagenta{1.0f, 0.2f, 0.85f, 1};
inline constexpr Color kPurple{0.62f, 0.32f, 1.0f, 1};
inline constexpr Color kGold{1.0f, 0.84f, 0.3f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kPanel{0.04f, 0.02f, 0.1f, 0.82f};
inline constexpr Color kReady{0, 1, 0.41f, 1};  // the power bar's "ready" colour

/// A rect of `size` whose pivot sits `pos` from the anchor point (both anchors at `anchor`).
RectTransform at(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f});

/// An interface object with its layout.
Object& node(Scene& scene, std::string name, Object& parent, const RectTransform& rt);
/// A panel: rounded, tinted, with a neon outline and glow in `accent`.
Image& panel(Object& o, Color fill, Color accent, float radius = 14, float glow = 10);
/// A text filling its object's rect.
Text& label(Object& o, std::string text, float size, Color color = kWhite, bool bold = true);
/// A child text filling the whole of `parent`.
Text& caption(Scene& scene, Object& parent, std::string name, std::string text, float size,
              Color color = kWhite);
/// A neon button calling `operation` on `target` (optionally with an integer), with a label child
/// named "Label".
Object& button(Scene& scene, std::string name, Object& parent, const RectTransform& rt, std::string text,
               Color accent, std::string target, std::string operation, std::optional<int> arg = std::nullopt);

}  // namespace bb::content::ui
