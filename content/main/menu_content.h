#pragma once
// The main menu of the "main" scene: the mode and level buttons with their padlocks, the menu
// options (tutorial, sound, graphics) and the tutorial with its speech bubble.

namespace bb {
class Scene;
}

namespace bb::content {

/// Adds the canvas "Main Menu" (a button behaviour and the animator that takes the menu away).
void build_menu(Scene& scene);

}  // namespace bb::content
