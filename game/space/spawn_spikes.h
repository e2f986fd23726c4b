#pragma once
// SpawnSpikes: the spike spawner on "SpawnSpikes". The first batch comes 0.5 s after it is
// created, and each later one 0.2 s after a connection asks for it with `Spawn`. A batch puts N
// spikes (N drawn from 1 to 3) on each of the four screen edges.
// A new scene starts the mode free: both connection flags are cleared at creation, whatever a
// game that was stopped mid-connection left in the store.

#include "engine/core/behaviour.h"

namespace bb::game {

class SpawnSpikes : public BehaviourOf<SpawnSpikes> {
 public:
  bool Spawn = false;  ///< a connection asks for a new batch

  void on_create() override;
  void on_frame() override;

  /// One batch: `SpawnUnits` spikes on each edge.
  void SpikesSpawn(int SpawnUnits);

 private:
  Sequence StartSpawn();
  Sequence SpawnNow();
  int draw_units();
};

}  // namespace bb::game
