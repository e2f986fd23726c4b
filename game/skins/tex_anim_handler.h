#pragma once
// TexAnimHandler: the skin handler on "Player" (and on the shot template "Shot"). It keeps which
// skin is shown and publishes that skin's special in `Powers`, one-hot by skin index; the
// skin-selection screen's controls browse and select through it.
//
// Declared here with what the rest of the game reads; the skin catalogue and the texture
// animation fill it in.

#include <array>

#include "engine/core/behaviour.h"

namespace bb::game {

class TexAnimHandler : public BehaviourOf<TexAnimHandler> {
 public:
  /// The special of the shown skin, by skin index (0 to 6); all false until a skin is shown.
  std::array<bool, 7> Powers{};

  /// Selects or buys the shown skin.
  void SelectSkin();
  /// Browses to the next skin.
  void NextSkin();
  /// Browses to the previous skin.
  void PreviousSkin();

  void offer(Operations& ops) override;
};

}  // namespace bb::game
