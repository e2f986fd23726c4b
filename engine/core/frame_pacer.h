#pragma once
// The pacing of drawn frames against the rules' frames. The picture is drawn at the display's rate;
// the rules run at most 60 frames a second (some rules count frames) and run ahead of the picture,
// so every drawn frame lies between the rules' last two states and is drawn part of the way from
// the one to the other. See docs/engine.md, "Drawn frames".

namespace bb {

class FramePacer {
 public:
  /// The shortest frame of the rules, in real seconds.
  static constexpr double kRulesFrame = 1.0 / 60.0;

  struct Draw {
    bool run_rules = false;  ///< run a frame of the rules before drawing
    double rules_dt = 0;     ///< its length in real seconds
    float fraction = 1;      ///< where the picture stands between the rules' previous state and their newest
  };

  /// The next drawn frame, `display_dt` real seconds after the last one (the first one: after start).
  Draw next(double display_dt);

 private:
  double picture_ = 0;     // real seconds the picture has reached
  double rules_ = 0;       // real seconds the rules have reached
  double rules_prev_ = 0;  // ... at their previous frame
  bool started_ = false;
};

}  // namespace bb
