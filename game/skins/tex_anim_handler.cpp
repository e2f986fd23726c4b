#include "game/skins/tex_anim_handler.h"

namespace bb::game {

// The skin catalogue and the shop come later; until then the controls do nothing.
void TexAnimHandler::SelectSkin() {}
void TexAnimHandler::NextSkin() {}
void TexAnimHandler::PreviousSkin() {}

void TexAnimHandler::offer(Operations& ops) {
  ops.add("SelectSkin", [this] { SelectSkin(); });
  ops.add("NextSkin", [this] { NextSkin(); });
  ops.add("PreviousSkin", [this] { PreviousSkin(); });
}

}  // namespace bb::game
