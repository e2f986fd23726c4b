#pragma once
// The space mode, headless: one launch of the game (tests/game_run's fixture) that has opened the
// scene "space", with presses reaching the world as in the program, and a finger that presses,
// drags and lets go at world points.

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {

class SpaceGame : public Game {
 public:
  explicit SpaceGame(const Saved& saved = {}, uint64_t seed = 1);

  /// The screen pixel of a world point.
  Vec2 screen_of(Vec3 world);
  /// The primary pointer pressed, moved or released at a world point, for the next frame.
  void press(Vec3 world);
  void move(Vec3 world);
  void release(Vec3 world);

  /// Every active ball, in creation order.
  std::vector<Object*> balls();
  /// Stops the balls where they are and keeps them still: no entering, no drifting.
  void hold_balls();
  /// Puts ball i at a place (and keeps it there while held).
  Object& place_ball(std::size_t i, Vec3 at);
  /// Stops the spike spawner: no spikes unless a test makes them.
  void no_spikes();
  /// True while the result panel shows.
  bool over();
};

}  // namespace bb::test
