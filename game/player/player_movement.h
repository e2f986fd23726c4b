#pragma once
// PlayerMovement: the character's motion (held at its home x while the track streams past; jump
// and double jump, gravity switch with a short slow motion, boost dash, drop) and its contacts
// with the track (landing, lit blocks, rings, deadly pieces, obstacles, the finish line), with the
// two ends of a run it causes: the crash (`GameOver`) and the level completion.
// Carried by "Player", by every eye clone and by the player copy the UFO ejects.

#include "engine/core/behaviour.h"

namespace bb::game {

class PlayerMovement : public BehaviourOf<PlayerMovement> {
 public:
  // Scene-configured and shared fields, in declaration order.
  int force = 250;               ///< magnitude of the jump and drop forces (continuous-force mode)
  bool Drop = false;             ///< a drop is under way; cleared on the first grounded frame
  bool DropKill = false;         ///< drop attack active; cleared 1.1 s after the drop landed
  bool Grounded = false;         ///< stands on a block; set by contacts, cleared by a jump
  int ScoreLast = 0;             ///< the score taken at game over
  int doubleJump = 0;            ///< jumps since the last "Floor" contact: 0, 1 or 2
  bool boost = false;            ///< boost dash active
  int Life = 0;                  ///< lives left, mirrored from "Life" with the eye or extra-life special
  bool gravityReversed = false;  ///< gravity points to the ceiling
  float StartPos = 0;            ///< home x, set at creation

  /// Jumps when the jump count allows it (two between "Floor" contacts).
  void Jump();
  /// Switches gravity between floor and ceiling, with the slow motion of `GravityTime`.
  void gravity();
  /// Starts a drop: refused at a vertical velocity of exactly 0 and while gravity is reversed.
  void StartDrop();
  /// The crash: ends the run, shows the result panel, keeps a best score, removes the character.
  void GameOver();

  void on_create() override;
  void on_step() override;
  void on_frame() override;
  void on_contact(const Contact& contact) override;
  void on_trigger(const Contact& contact) override;
  void offer(Operations& ops) override;

 private:
  Sequence BoostStart();
  Sequence GravityTime();
  Sequence DisableDropKill();

  bool is_eye_clone();
  /// The touch is on the side gravity pulls toward (the floor, or the ceiling while reversed).
  bool lands_on(const Contact& contact);
  void shatter(Object& other, bool destroy_other);
  void spend_extra_life(Object* other_to_destroy, bool trigger_form);
  void lose_this_body();
  void complete_level();
};

}  // namespace bb::game
