#pragma once
// The look of the track and the character: neon materials, block meshes with world-scaled tiles,
// and a few textures, all made in code.

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace bb {
class Object;
class ParticleSystem;
}  // namespace bb

namespace bb::content::looks {

inline constexpr Color kCyan{0.1f, 0.95f, 1.0f, 1};
inline constexpr Color kMagenta{1.0f, 0.2f, 0.85f, 1};
inline constexpr Color kPurple{0.62f, 0.32f, 1.0f, 1};
inline constexpr Color kGold{1.0f, 0.84f, 0.3f, 1};

/// A box of `size` centred on `centre` whose faces repeat the tile texture once per world unit
/// (so long blocks keep square tiles).
Mesh tiled_box(Vec3 size, Vec3 centre);
/// The mesh turned by `rotation` about its origin (positions and normals).
Mesh turned(Mesh m, Quat rotation);
/// The turn of a ring's mesh (made in the x-y plane): its hole along the track, turned 35 degrees
/// toward the camera, which looks across the track, so that it reads as a ring and not as a bar
/// where the character meets it. Its volumes stay along the track.
inline Quat ring_facing() { return Quat::euler(0, 55, 0); }

/// A plain emissive colour.
Material glow(Color c, float emission);
/// "neonPurp": a lit, spent piece.
Material neon_purple();
/// "TurnOn": a floor block lit under the character.
Material turned_on();
/// Floor blocks: the ground, the raised block, the raised block with a ceiling.
Material ground();
Material raised();
Material ceiling();
/// The wall under a ceiling: a dark block outlined in hazard red, like the track's own blocks.
Material wall();
/// Scoring steps ("Cubes"): gold tiles.
Material step();
/// Laser light: solid, self-lit red with a bright rim (lasers, hurdles, gate bars).
Material laser();
/// The character's body.
Material player_body();

/// A particle system on `o` that emits `rate` particles a second of colour `c`, flying at `speed`
/// within `spread` degrees of the object's forward axis (180: every way).
ParticleSystem& sparks(Object& o, Color c, float speed, float rate, float lifetime, float size, float spread);

/// A square glowing outline (for "CubeOutline").
TextureRef outline_texture();
/// A soft round glow (sprites, the shield).
TextureRef dot_texture();

}  // namespace bb::content::looks
