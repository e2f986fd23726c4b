#pragma once
// The world around the track in the "main" scene: light and fog, the background layers, the two
// groups of background effects, the run effects ("Boost", "Stuff" and the finish line), the beam,
// and the level markers under "LvlsHolder".

#include "engine/core/object_id.h"

namespace bb {
class Scene;
}

namespace bb::content {

/// The objects of the world that the game manager holds.
struct WorldRefs {
  ObjectId cubes_fx;     ///< high-quality background effects
  ObjectId cubes_2d_fx;  ///< low-quality background effects
  ObjectId beam_power;   ///< the beam
};

WorldRefs build_world(Scene& scene);

}  // namespace bb::content
