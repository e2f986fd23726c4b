#pragma once
// The menu's settings and controls screens, the gamepad's way through the menus, and the pause
// comfort (resume countdown, pause on lost focus), added to the "main" scene after the menu and
// the in-run interface.

namespace bb {
class Scene;
}

namespace bb::content {

/// Adds the objects "Controls", "Settings" and "Pause Comfort" and their interface. A missing
/// menu or interface part is left out.
void build_options_screens(Scene& scene);

}  // namespace bb::content
