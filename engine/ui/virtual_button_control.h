#pragma once
// An on-screen control that holds a named virtual button.

#include <string>

#include "engine/core/component.h"

namespace bb {

/// While the pointer that went down on this control is held, the virtual button `button` of
/// Input is held (it goes down in the frame the pointer does and is released in the frame the
/// pointer comes up, wherever it is by then). Deactivating, disabling or destroying the control
/// mid-press releases the button.
class VirtualButtonControl : public ComponentOf<VirtualButtonControl> {
 public:
  std::string button;

  VirtualButtonControl() = default;
  explicit VirtualButtonControl(std::string name) : button(std::move(name)) {}
};

}  // namespace bb
