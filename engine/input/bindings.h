#pragma once
// Bindings: which key and which gamepad button press each action (a virtual button of Input).
// Every action always has exactly one key and one gamepad button: binding a control that another
// action holds swaps the two, so no rebinding can leave an action without one. Controls are
// named as Input names them ("space", "up", "a" .. "z", "0" .. "9"; gamepad buttons "pad a",
// "pad start", ...), and each has a stable number for saving (key_code / key_of_code).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bb {

class Input;

class Bindings {
 public:
  enum class Device { Key, Pad };
  struct Action {
    std::string name;         ///< the virtual button it presses
    std::string key, pad;     ///< the bound key and gamepad button
    std::string default_key, default_pad;
    std::vector<std::string> extra_keys;  ///< defaults that also press it while no action holds them
  };

  /// The actions with their defaults, in the order a controls screen lists them.
  explicit Bindings(std::vector<Action> actions);

  const std::vector<Action>& actions() const { return actions_; }
  const Action* find(std::string_view action) const;

  /// Binds `control` to `action` on `device`. The action that held `control` takes the action's
  /// old one. False (nothing changed) for an unknown action or a control that is not a known key
  /// or gamepad button of that device.
  bool bind(std::string_view action, Device device, std::string_view control);
  /// Every action back to its default key and button.
  void reset();

  /// Binds every action's controls on `input`, replacing what it had.
  void apply(Input& input) const;

  /// The stable number of a control (0 for none), and back. Keys and gamepad buttons share one
  /// numbering; numbers never change once given.
  static int key_code(std::string_view control);
  static std::optional<std::string> key_of_code(int code);
  /// Every control a device offers for binding, in a fixed order.
  static std::vector<std::string> controls(Device device);
  static bool is_pad(std::string_view control) { return control.rfind("pad ", 0) == 0; }

 private:
  Action* find_mut(std::string_view action);
  std::vector<Action> actions_;
};

}  // namespace bb
