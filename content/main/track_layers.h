#pragma once
// The track's collision layers. Pieces the track carries touch each other all the time (blocks
// overlap a little, rows and rings pass through blocks, everything passes the back remover), and
// nothing there hears those touches: the blocks' and pickups' own handlers only care about the
// back remover meeting a ring's hole. Keeping them on layers that ignore each other spares the
// physics the contact search; everything that moves by itself (the character, robots, falling
// pieces, shots) stays on the default layer and still meets all of them.

namespace bb {
class PhysicsSystem;
}  // namespace bb

namespace bb::content::layers {

inline constexpr int kDefault = 0;
inline constexpr int kBlocks = 1;   // the floor blocks' solids: block, ceiling, wall, steps
inline constexpr int kHazards = 2;  // triggers only the character and robots hear ("Obstacle" parts)
inline constexpr int kPickups = 3;  // scoring triggers: tokens, gates and the rings' holes
inline constexpr int kRemover = 4;  // "BackRemover"

/// Blocks, hazards and pickups ignore each other (pickups among themselves too) and the remover,
/// except that the remover still meets pickups: a ring's hole reaching it ends the run.
void set_track_layers(PhysicsSystem& physics);

}  // namespace bb::content::layers
