#pragma once
// InterfaceClick: a short click on every click of an interface control (the menu, the result
// panel, the pause overlay, the shop and the settings), never on the run's own presses (jumps,
// touch zones, the virtual buttons). "Sounds" 1 keeps it silent. The click plays on the audio
// system's interface source, so a control that reloads the scene does not cut it off.

#include "engine/core/behaviour.h"

namespace bb {
class Object;
}

namespace bb::game {

class InterfaceClick : public BehaviourOf<InterfaceClick> {
 public:
  static constexpr const char* kClip = "Click";
  static constexpr float kVolume = 0.7f;

  void on_enable() override;
  void on_disable() override;

  /// One control clicked: the click, unless "Sounds" is 1.
  void Clicked(Object& control);
};

}  // namespace bb::game
