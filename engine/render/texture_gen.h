#pragma once
// Procedural textures for a neon look. Every generator is deterministic (same arguments, same pixels)
// and clamps sizes to 1..4096 and counts to sane ranges, so bad arguments still give a usable texture.
// Colours are straight (not premultiplied) RGBA. Each returns a texture made later: its size and
// wrap are set at once, its pixels drawn the first time they are needed (Texture::painted()).

#include <cstdint>

#include "engine/render/texture.h"

namespace bb::textures {

/// Square tile of size x size pixels split into cells x cells squares: fill colour with line colour
/// along every cell border, line_px wide, fading out over glow_px beyond it. Tiles seamlessly
/// (the border lines are split across the texture's edges). With cells = 1 this is the classic
/// glowing-edge block face.
Texture grid(int size = 128, int cells = 1, Color fill = {0.02f, 0.02f, 0.05f, 1}, Color line = {1, 1, 1, 1},
             float line_px = 3, float glow_px = 10);

/// Linear gradient: from at the bottom (or left) to `to` at the top (or right).
Texture gradient(int width, int height, Color from, Color to, bool vertical = true);

/// Tileable value noise with octaves (fractal sum), mapped from low to high colour.
/// frequency: lattice cells across the texture for the first octave (at least 1).
Texture noise(int size = 128, uint32_t seed = 1, int frequency = 4, int octaves = 4, Color low = {0, 0, 0, 1},
              Color high = {1, 1, 1, 1});

/// count pairs of alternating stripes across the texture (vertical bars, or 45-degree bands when
/// diagonal), with edges softened over softness (0 = hard, 1 = a sine wave). Tiles seamlessly.
Texture stripes(int size = 64, int count = 4, Color a = {1, 1, 1, 1}, Color b = {0, 0, 0, 1}, float softness = 0.1f,
                bool diagonal = false);

/// White round dot whose alpha falls from 1 at the centre to 0 at the edge. hardness 0..1 widens the
/// solid core. Clamped at the edges; for particles, glows and sprites.
Texture soft_dot(int size = 64, float hardness = 0.0f);

/// White horizontal band: alpha is 1 along the middle row and falls off toward the top and bottom
/// edges (core is the solid fraction of the height). For lasers and glowing lines (u along, v across).
Texture glow_band(int width = 8, int height = 32, float core = 0.2f);

}  // namespace bb::textures
