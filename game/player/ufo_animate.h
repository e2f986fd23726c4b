#pragma once
// UfoAnimate: the saucer "UFO Plane" that the UFO special calls (it starts inactive; the call
// activates it). It flies in over the character with its texture loop running and its collider
// coming on after 1.4 s; the character, lifted by the beam "UfoTeleport", boards it; from then on
// the player flies it: the pointer held (above the bottom sixth of the screen) climbs, released
// it sinks. A touch of anything but the character or the finish line drops a fresh character
// ("Player2") back onto the track; the finish line completes the level.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/texture.h"

namespace bb::game {

class UfoAnimate : public BehaviourOf<UfoAnimate> {
 public:
  UfoAnimate() = default;
  UfoAnimate(const UfoAnimate& o) : BehaviourOf<UfoAnimate>(o), Ufo(o.Ufo) {}

  // Fields, in declaration order.
  std::vector<TextureRef> Ufo;  ///< the seven frames of the saucer's texture loop (scene-configured)
  bool turn = true;             ///< the texture loop runs while true
  bool StartEngine = false;     ///< set at the first climb; from then on it sinks when not climbing
  bool enter = true;            ///< flying in; cleared when the character boards
  bool teleportSuck = false;    ///< the character has boarded and the beam is shutting down

  void on_create() override;
  void on_step() override;
  void on_contact(const Contact& contact) override;
  void on_trigger(const Contact& contact) override;

 private:
  Sequence TextureChange();
  Sequence EnableCollider();
  Sequence DisableSuck();
  Sequence PlayerEject();

  /// What any touch does, by the other object's name.
  void touched(const Object& other);
  void complete_level();
};

}  // namespace bb::game
