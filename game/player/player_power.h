#pragma once
// PlayerPower: the seven process-wide special-power flags (one per skin special), on "Main Camera".
// The flags are static: all false at process start, never reset, kept across scene reloads.
// The crash switches the behaviour off so the flags and the lives display stop updating.

#include "engine/core/behaviour.h"
#include "engine/core/first_of.h"

namespace bb::game {

class TexAnimHandler;

class PlayerPower : public BehaviourOf<PlayerPower> {
 public:
  static inline bool Fire = false;    ///< shooting clones
  static inline bool Beam = false;    ///< the beam
  static inline bool Eye = false;     ///< eye clones; lives counted by bodies
  static inline bool Life = false;    ///< the extra life
  static inline bool SlowMo = false;  ///< slow motion
  static inline bool Ufo = false;     ///< calling the UFO
  static inline bool Skull = false;   ///< the shield

  /// Each frame while "GameOver" is 0: copies the skin handler's powers into the flags and keeps
  /// the life icons equal to the bodies with the eye special.
  void on_frame() override;

 private:
  FirstOf<TexAnimHandler> skin_;  // the first skin handler of the scene, looked up when it may change
};

}  // namespace bb::game
