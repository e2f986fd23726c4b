#include "game/player/player_power.h"

namespace bb::game {

// The copy of the selected skin's special into the flags arrives with the skin handler; until
// then every flag keeps its value (all false in a fresh process).
void PlayerPower::on_frame() {}

}  // namespace bb::game
