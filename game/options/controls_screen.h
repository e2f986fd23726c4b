#pragma once
// ControlsScreen: the screen "Controls Screen" where the player rebinds the desktop keys and the
// gamepad buttons, on the always-active object "Controls". Tapping an action's key (or gamepad)
// cell listens for the next key (or button), which then presses that action; the action that held
// it takes the old one, so no action is ever left without a control. "Reset" brings back the
// defaults. Every change is saved at once and applied to the input.

#include <string>

#include "engine/core/behaviour.h"

namespace bb::game {

class ControlsScreen : public BehaviourOf<ControlsScreen> {
 public:
  static constexpr const char* kObject = "Controls";
  static constexpr const char* kScreen = "Controls Screen";
  static constexpr const char* kCanvas = "Menu Screens";  ///< the canvas over the menu that holds it

  void OpenControls();
  void CloseControls();
  /// Listens for a key (or gamepad button) for the action at `index` of the list.
  void ListenKey(int index);
  void ListenPad(int index);
  void ResetControls();

  /// The action listened for ("" when none) and whether it is the gamepad cell.
  const std::string& listening() const { return listening_; }

  void on_start() override;
  void on_frame() override;
  void offer(Operations& ops) override;

 private:
  void listen(int index, bool pad);
  void changed();
  void show();

  std::string listening_;  // runtime
  bool listen_pad_ = false;
};

}  // namespace bb::game
