#pragma once
// The level-complete sounds: "Crash Hit", "BoostSFx" and "MissionComplete" start in the same
// frame at the finish line, so the impact and the whoosh play ducked there and the fanfare is
// the one heard (at a crash and at a run start they play at full volume).

namespace bb::game {

inline constexpr float kFinishImpactVolume = 0.4f;  ///< "Crash Hit" at the finish, -8 dB
inline constexpr float kFinishWhooshVolume = 0.3f;  ///< "BoostSFx" at the finish, -10.5 dB

}  // namespace bb::game
