#pragma once
// The comfort options as the engine applies them: the music and effects volumes (percent, 100
// when never written, clamped to 0..100) on the audio mix, and "ReduceFlashing" as a softer bloom.
// The "Sounds" mute stays apart from them.

namespace bb {
class Engine;
class SettingsStore;
}  // namespace bb

namespace bb::game {

struct Comfort {
  static constexpr float kSoftBloom = 0.35f;  ///< bloom strength with reduced flashing

  /// A volume setting in percent: 100 when never written, clamped to 0..100.
  static int volume(const SettingsStore& store, bool music);
  /// Applies the volumes and the bloom to the engine's systems (those it has).
  static void apply(Engine& engine, const SettingsStore& store);
};

}  // namespace bb::game
