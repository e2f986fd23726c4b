/*
 * Turns off contact between pairs of track layers, leaving the default layer untouched.
 */
#include "content/main/track_layers.h"

#include "engine/physics/physics_system.h"

namespace bb::content::layers {

void set_track_layers(PhysicsSystem& physics) {
  // Listing kRemover only here leaves one order to skip.
  for (int a : {kBlocks, kHazards, kPickups})
    for (int b : {kBlocks, kHazards, kPickups, kRemover})
      if (!(a == kPickups && b == kRemover)) physics.set_layers_collide(a, b, false);
}

}  // namespace bb::content::layers
