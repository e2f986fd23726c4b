#pragma once
// Countdown: the song progress display of a numbered level, on "ProgressBar". Its image fills
// with the share of the song played, its child "Percentage" shows the share in percent, and once
// the song is 95 % through the spawner on the camera stops and the finish line comes out.

#include "engine/core/behaviour.h"

namespace bb::game {

class Countdown : public BehaviourOf<Countdown> {
 public:
  static constexpr float kBarPeriod = 0.1f;  ///< game seconds between progress steps
  static constexpr float kFinishAt = 0.95f;  ///< share of the song at which the finish line shows

  float timer = 0;     ///< progress through the song, from its exact length (0 to 1 and beyond)
  float intTimer = 0;  ///< the same, from the length in whole seconds (a little ahead)

  /// One progress step of 0.1 s (every 0.1 s of game time while active).
  void UpdateBar();

  /// The percentage shown for a progress: limited to 0..1, times 100, rounded to the nearest
  /// integer, a value exactly halfway going to the even one.
  static int percent(float progress);
  /// Rounds to the nearest integer; a value exactly halfway goes to the even one (12.5 to 12,
  /// 13.5 to 14).
  static int round_half_even(float value);

  void on_enable() override;
  void on_frame() override;

 private:
  void measure();
  bool measured_ = false;  // the song's length is in the store for this activation
};

}  // namespace bb::game
