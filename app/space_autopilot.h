#pragma once
// The space-mode autopilot: plays the ball game through the primary pointer alone, as a player's
// finger would. Before each frame it looks at the screen (the balls, their motion, the spikes,
// the aiming line and tether, the result panel) and presses a ball, drags to another and lets go
// once the two are tethered. It reads no behaviour's state and no setting.
//
// Its choice: the target is the pressable ball in most danger (nearest a spike), the ball it
// drags from is one near it with no third ball in the way, sending it back toward the middle;
// the drag moves at a quick finger's pace; a ball is pressable once it has been on screen
// for half a second (it enters with its collider off).

#include <iosfwd>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/core/object_id.h"

namespace bb {
class Object;
}

namespace bb::app {

class Driver;

class SpaceAutopilot {
 public:
  explicit SpaceAutopilot(Driver& driver);

  void set_enabled(bool on);
  bool enabled() const { return enabled_; }
  /// Installs before_frame as the driver's before-frame hook (replacing any other).
  void attach();
  /// Looks and presses for the coming frame. Does nothing while off, outside the scene "space"
  /// or once the result panel shows (it lets go of the pointer first).
  void before_frame();

  /// Drags begun and drags that ended in a tether (for reports and tests).
  int drags() const { return drags_; }
  int tethers() const { return tethers_; }
  /// Writes one line per decision to `out` (nullptr: quiet).
  void set_trace(std::ostream* out) { trace_ = out; }

 private:
  enum class Phase { Idle, Pressed, Dragging };
  void let_go();
  void choose_and_press();
  void drag_toward(const Object& target);
  Vec2 screen_of(const Object& o) const;  // where o will be on the screen in the coming frame

  Driver& driver_;
  bool enabled_ = false;
  Phase phase_ = Phase::Idle;
  ObjectId own_{}, target_{};
  int frames_in_phase_ = 0;
  long frame_ = 0;
  std::unordered_map<std::uint64_t, long> first_seen_;  // ball id -> frame it was first seen
  int drags_ = 0, tethers_ = 0;
  std::ostream* trace_ = nullptr;
};

}  // namespace bb::app
