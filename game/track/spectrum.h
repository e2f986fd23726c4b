#pragma once
// Spectrum: the track spawner. From its first enabling it creates floor blocks, track pieces and
// enemies from templates on fixed repeating schedules (blocks and pieces in the endless mode only).

#include "engine/core/behaviour.h"

namespace bb::game {

class Spectrum : public BehaviourOf<Spectrum> {
 public:
  Spectrum() = default;
  Spectrum(const Spectrum& o) : BehaviourOf<Spectrum>(o) {}

  /// Begins the piece schedule.
  void StartInvokes();
  /// One floor block.
  void InstatiateBlocks();
  /// One track piece (endless mode, no row on the track).
  void InstatiateCube();
  /// One enemy.
  void InstatiateEnemy();

  void on_enable() override;

 private:
  bool enabled_once_ = false;  // runtime: the first enabling has begun the schedules
};

}  // namespace bb::game
