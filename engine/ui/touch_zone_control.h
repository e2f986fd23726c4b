#pragma once
// An on-screen control that places one of Input's touch zones.

#include "engine/core/component.h"

namespace bb {

class UiSystem;

/// Its object's rect is touch zone `zone` of Input while the control is active and enabled
/// (updated at the end of every frame, for the next frame's presses); otherwise the zone is
/// removed. A negative index does nothing. Touch zones do not take part in control hit testing.
class TouchZoneControl : public ComponentOf<TouchZoneControl> {
 public:
  int zone = 0;

  TouchZoneControl() = default;
  explicit TouchZoneControl(int index) : zone(index) {}
  TouchZoneControl(const TouchZoneControl& o) : ComponentOf(o), zone(o.zone) {}
  ~TouchZoneControl() override;

 protected:
  void on_detach() override;
  void on_activity_changed(bool now_active) override;

 private:
  friend class UiSystem;
  UiSystem* system_ = nullptr;  // the system it has joined, while active
};

}  // namespace bb
