#pragma once
// The skin-selection screen: a canvas of its own over the menu. In the menu it shows one control,
// "SKINS" ("Select" under "TextName"); opening it swings the camera close to the character
// (trigger "Skins"), hides the menu and shows the speech bubble "Buble" (under "Cube Panel")
// naming the skin or its price with a padlock "Lock" on a locked skin, the special's line
// "PowerUpTxt", the browse arrows and the select/buy button "Change" (its label "Text"). The skin
// handler on "Player" writes the texts and closes the screen; the screen then folds away.

namespace bb {
class Scene;
}

namespace bb::content {

/// Adds the canvas "Skin Screen" (build it after the menu).
void build_skin_screen(Scene& scene);

}  // namespace bb::content
