#pragma once
// SettingsScreen: the screen "Settings Screen" with the comfort options, on the always-active
// object "Settings": the music and effects volumes (steps of 10 %), reduced flashing, the
// colour-blind-safe palette and the resume countdown. Each change is stored at once and applied;
// the stored options are applied at every scene start.

#include "engine/core/behaviour.h"

namespace bb::game {

class SettingsScreen : public BehaviourOf<SettingsScreen> {
 public:
  static constexpr const char* kObject = "Settings";
  static constexpr const char* kScreen = "Settings Screen";
  static constexpr const char* kCanvas = "Menu Screens";  ///< the canvas over the menu that holds it
  static constexpr int kVolumeStep = 10;

  void OpenSettings();
  void CloseSettings();
  void MusicDown() { step_volume(true, -kVolumeStep); }
  void MusicUp() { step_volume(true, kVolumeStep); }
  void EffectsDown() { step_volume(false, -kVolumeStep); }
  void EffectsUp() { step_volume(false, kVolumeStep); }
  void ToggleFlashing();
  void TogglePalette();
  void ToggleCountdown();

  void on_start() override;
  void on_frame() override;
  void offer(Operations& ops) override;

 private:
  void step_volume(bool music, int by);
  void toggle(std::string_view key);
  void show();
};

}  // namespace bb::game
