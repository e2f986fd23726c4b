#pragma once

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
  long frame_count = 0;        ///< frames stepped so far
  bool in_fixed_step = false;  ///< true while physics handlers and contacts run

  /// The time step a handler should integrate with: the fixed step inside physics handlers and
  /// contact callbacks, the scaled frame time elsewhere.
  float delta() const { return in_fixed_step ? kFixedStep : frame_delta; }
};

}  // namespace bb
