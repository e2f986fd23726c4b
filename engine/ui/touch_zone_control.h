#pragma once
// An on-screen control that places one of Input's touch zones.

#include "engine/ui/ui_member.h"

namespace bb {

/// Its object's rect is touch zone `zone` of Input while the control is active and enabled
/// (laid out when Input reads the zones: a frame with a press or touch to apply, or one held);
/// otherwise the zone is removed. A negative index does nothing. Touch zones do not take part in control hit testing.
class TouchZoneControl : public UiMemberOf<TouchZoneControl> {
 public:
  int zone = 0;

  TouchZoneControl() = default;
  explicit TouchZoneControl(int index) : zone(index) {}
  TouchZoneControl(const TouchZoneControl& o) : UiMemberOf(o), zone(o.zone) {}
};

}  // namespace bb
