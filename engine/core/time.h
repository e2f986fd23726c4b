#pragma once

#include <cstdint>

namespace bb {

/// Game time. One shared time scale; frame time is scaled; physics runs in fixed steps of
/// `fixed_step` seconds of game time. All "seconds" are game seconds unless named unscaled.
struct Time {
  static constexpr float kFixedStep = 0.02f;   ///< physics step, game seconds
  static constexpr float kMaxFrame = 0.1f;     ///< longest real frame time taken (stall guard)

  float scale = 1.0f;          ///< shared time scale; any handler may write it, the last write wins
  float frame_delta = 0;       ///< this frame's time, scaled (game seconds)
  float unscaled_delta = 0;    ///< this frame's real time (clamped)
  double game_time = 0;        ///< game seconds since the engine started
  double real_time = 0;        ///< real seconds since the engine started
  long frame_count = 0;        ///< frames of the rules run so far
  bool in_fixed_step = false;  ///< true while physics handlers and contacts run
  uint64_t step_count = 0;     ///< fixed steps run so far
  /// How far the game clock is past the last fixed step, in steps (0 to just below 1).
  float step_progress = 0;

  // The drawn frame (docs/engine.md, "Drawn frames"): the picture may be drawn more often than the
  // rules run; these describe the draw under way.
  long draw_count = 0;         ///< frames drawn so far
  float draw_delta = 0;        ///< scaled game time since the last drawn frame
  /// Where the picture stands between the rules' previous state (0) and their newest (1).
  float draw_fraction = 1;

  /// The time step a handler should integrate with: the fixed step inside physics handlers and
  /// contact callbacks, the scaled frame time elsewhere.
  float delta() const { return in_fixed_step ? kFixedStep : frame_delta; }
};

}  // namespace bb
