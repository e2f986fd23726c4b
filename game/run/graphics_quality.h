#pragma once
// The graphics choice as the player sees it: the renderer's drawing quality (low: no bloom passes,
// fewer particles) and the caption of the graphics control, "GRAPHICS HIGH" or "GRAPHICS LOW".

#include <string_view>

namespace bb {
class Scene;
}

namespace bb::game {

inline constexpr std::string_view kGraphicsControl = "Graphics Button";
inline constexpr std::string_view kGraphicsHighText = "GRAPHICS HIGH";
inline constexpr std::string_view kGraphicsLowText = "GRAPHICS LOW";

/// Applies the choice to the renderer (when there is one) and to the control's "Label" text (when
/// it is on screen).
void show_graphics_quality(Scene& scene, bool low);

}  // namespace bb::game
