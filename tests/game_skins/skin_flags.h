#pragma once
// The seven special-power flags as `print skin` shows them: 0/1 in declaration order (Fire, Beam,
// Eye, Life, SlowMo, Ufo, Skull).
#include <string>

#include "game/player/player_power.h"

namespace bb::test {

inline std::string skin_flags() {
  using game::PlayerPower;
  std::string bits;
  for (bool f : {PlayerPower::Fire, PlayerPower::Beam, PlayerPower::Eye, PlayerPower::Life, PlayerPower::SlowMo,
                 PlayerPower::Ufo, PlayerPower::Skull})
    bits += f ? '1' : '0';
  return bits;
}

}  // namespace bb::test
