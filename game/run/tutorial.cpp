/*
 * Steps a speech bubble through a fixed series of lines, using the displayed text itself as the
 * state. Each call of Next compares that text with the constants, writes the following line and,
 * at the first and last steps, also drives the animators of the camera, the menu and the player.
 */
#include "game/run/tutorial.h"

#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace bb::game {

namespace {

// The bubbles in order. The fifth holds a line break between two spaces.
constexpr std::string_view kHello = "i'm Mr . Thumper";
constexpr std::string_view kJump = "Jump on Obstacles and Dont fall!";
constexpr std::string_view kSkins = "Here you can change player";
constexpr std::string_view kExtras = "See Extras and informations there";
constexpr std::string_view kControls = "Control gravity boost \n and drop charge with buttons";
constexpr std::string_view kEnjoy = "Enjoy!";

}  // namespace

void Tutorial::Next() {
  // Fires before the bubble is read, so the player is triggered even when the text matches no
  // step.
  require(require(find("Player")).get<Animator>()).set_trigger("Next");

  Text& bubble = require(require(require(object().child("Tutorial Bubble")).child("Tutorial")).get<Text>());
  const std::string now = bubble.text();
  // An empty bubble and a finished one both start the sequence at the greeting.
  if (now.empty() || now == kEnjoy) {
    require(object().get<Animator>()).set_enabled(true);
    require(require(require(find("Main Menu")).child("Tutorial")).get<Animator>()).set_trigger("On");
    bubble.set_text(std::string(kHello));
    require(require(find("Main Camera")).get<Animator>()).set_trigger("Skins");
  } else if (now == kHello) {
    bubble.set_text(std::string(kJump));
  } else if (now == kJump) {
    bubble.set_text(std::string(kSkins));
  } else if (now == kSkins) {
    bubble.set_text(std::string(kExtras));
  } else if (now == kExtras) {
    bubble.set_text(std::string(kControls));
  } else if (now == kControls) {
    // The last step undoes the opening: the camera leaves the skins view that the greeting moved
    // it to, and the bubble's own animator is told to go off.
    require(require(find("Main Camera")).get<Animator>()).set_trigger("SkinsOff");
    require(require(find("Player")).get<Animator>()).set_enabled(false);
    bubble.set_text(std::string(kEnjoy));
    require(object().get<Animator>()).set_trigger("Off");
  }
  // Any other text (one the scene left in the bubble) stops the sequence here.
}

void Tutorial::offer(Operations& ops) {
  ops.add("Next", [this] { Next(); });
}

}  // namespace bb::game
