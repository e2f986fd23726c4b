#pragma once
// The game's controls: the actions a player can rebind, their default desktop keys and gamepad
// buttons, and how they are kept in the settings store ("Key<Action>" and "Pad<Action>", each the
// control's stable number; a key never written is the default). One set per launch.

#include <string>
#include <string_view>

#include "engine/input/bindings.h"

namespace bb {
class SettingsStore;
}

namespace bb::game {

class ControlBindings {
 public:
  /// Jump, GravitySwitch, Boost, Drop, Special, Pause, Retry, Checkpoint with their defaults.
  static Bindings defaults();
  /// This launch's bindings.
  static Bindings& current();

  /// Reads the saved bindings over the defaults. A saved number that names no control of its
  /// device is left at the default with one log line naming the key; a control saved for two
  /// actions goes to the later one and the earlier keeps the one it swapped in, so every action
  /// still has its own control.
  static void load(Bindings& bindings, const SettingsStore& store);
  /// Writes every action's controls.
  static void save(const Bindings& bindings, SettingsStore& store);

  static std::string key_setting(std::string_view action) { return "Key" + std::string(action); }
  static std::string pad_setting(std::string_view action) { return "Pad" + std::string(action); }
};

}  // namespace bb::game
