#pragma once
// The look of the space mode: the neon palette of the game and textures drawn in code for the
// balls, their outlines, the aiming marker and the spikes.

#include "content/main/ui_kit.h"
#include "engine/render/texture.h"

namespace bb::content::space {

inline constexpr Color kBallColour = ui::kCyan;
inline constexpr Color kLineColour = ui::kCyan;
inline constexpr Color kMarkerColour = ui::kMagenta;
inline constexpr Color kSpikeColour = ui::kMagenta;
inline constexpr Color kBouncerColour = ui::kGold;
inline constexpr Color kFrameColour = ui::kPurple;

/// A disc with a bright rim and a soft core.
TextureRef ball_texture();
/// A thin glowing ring.
TextureRef ring_texture();
/// A triangle pointing up from the middle of its bottom edge, filled faintly with a bright edge.
TextureRef spike_texture();
/// A diamond, the same way.
TextureRef diamond_texture();
/// A soft round glow.
TextureRef glow_texture();

}  // namespace bb::content::space
