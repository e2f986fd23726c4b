#pragma once
// What players of the game track and practise with, added to the "main" scene after the menu and
// the in-run interface: the run record (attempts and best share) with its labels on the level
// buttons and on the result panel, the instant retry, and practice with its menu toggle and
// in-run panel.

namespace bb {
class Engine;
class Scene;
}  // namespace bb

namespace bb::content {

/// The desktop keys of the virtual buttons added here ("Retry", "Checkpoint", "Jump").
void install_practice_keys(Engine& engine);
/// Adds the objects "Run Record" and "Practice" and their interface. Needs the menu and the
/// in-run interface built first; a missing part is left out.
void build_practice(Scene& scene);

}  // namespace bb::content
