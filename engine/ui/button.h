#pragma once
// A control that calls a named operation on a named object when clicked.

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace bb {

/// A click (the pointer pressed and released over this control) calls
/// `Object::call(operation, argument)` on the active object named `target` (`Scene::find`).
/// A missing target or operation does nothing. The button's hit area is its own rect and every
/// raycast-target Image under it; it responds while enabled, active and `interactable`.
/// The Image on the button's own object is tinted while pressed and while not interactable.
class Button : public ComponentOf<Button> {
 public:
  std::string target;
  std::string operation;
  std::optional<int> argument;
  bool interactable = true;
  Color pressed_tint{0.78f, 0.78f, 0.78f, 1};
  Color disabled_tint{0.55f, 0.55f, 0.55f, 0.6f};

  Button() = default;
  Button(std::string target_name, std::string operation_name, std::optional<int> arg = std::nullopt)
      : target(std::move(target_name)), operation(std::move(operation_name)), argument(arg) {}

  /// Enabled on an active object and interactable.
  bool responsive() const { return interactable && active_and_enabled(); }
};

}  // namespace bb
