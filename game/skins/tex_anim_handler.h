#pragma once
// TexAnimHandler: the skin handler on "Player" (and on the shot template "Shot"). It keeps which
// skin is shown, plays that skin's texture loop on its object's material (`changeTexture`), and
// publishes the skin's special in `Powers`, one-hot by skin index, each time the loop begins.
// The skin-selection screen's controls browse, select and buy through it; each frame it writes
// the screen's texts while the screen is open. A fired shot wears the character's current frame.

#include <array>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/texture.h"

namespace bb {
class SettingsStore;
}

namespace bb::game {

class TexAnimHandler : public BehaviourOf<TexAnimHandler> {
 public:
  using Frames = std::vector<TextureRef>;

  // Fields, in declaration order. The frame arrays are set by the scene.
  Frames EyeTexures;   ///< skin 2
  Frames SmileTexures; ///< skin 3
  Frames Zombie;       ///< skin 6
  Frames EvilSkull;    ///< skin 5
  Frames Robot;        ///< skin 0
  Frames Alein;        ///< skin 4
  Frames EvilRobot;    ///< skin 1
  /// The special of the shown skin, by skin index (0 to 6).
  std::array<bool, 7> Powers{};
  bool StartTexture = true;  ///< the texture sequence has not yet read the stored selection
  /// The skin shown, one-hot by skin index.
  std::array<bool, 7> TextureAnim{};

  /// Selects the shown skin when it is owned, or buys it when the diamonds pay for it, and closes
  /// the screen; too few diamonds only shakes the bubble.
  void SelectSkin();
  /// Browses to the next skin (6 wraps to 0) and stores it as the selection.
  void NextSkin();
  /// Browses to the previous skin (0 wraps to 6) and stores it as the selection.
  void PreviousSkin();

  /// The shown skin (the first true element of `TextureAnim`), or -1.
  int shown() const;
  /// Skin 0, or a skin whose ownership key holds 1.
  static bool owned(const SettingsStore& store, int skin);
  /// The frames of a skin's loop.
  const Frames& frames_of(int skin) const;

  void on_create() override;
  void on_frame() override;
  void offer(Operations& ops) override;

 private:
  Sequence changeTexture();
  void browse(int step);
  void restart_texture();
  void show_frame(int skin, int frame);
  void mirror_the_player();
  void write_screen_texts();
  void close_screen();
};

}  // namespace bb::game
