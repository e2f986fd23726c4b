#pragma once
// ExtremeTrack: the endless track of the extreme mode. Once a run has started with "LvlSelected"
// 100 it lays blocks and pieces like the spawner's endless track, but faster-paced and denser:
// a piece about every second, more raised blocks, every row. It plans as it goes, a stretch
// ahead at a time, with its own generator, seeded by one draw from the game's generator at the
// run start (so a seeded run repeats, and each new run has a new track). In every other mode it
// does nothing.

#include <memory>

#include "content/main/track_feed.h"
#include "content/main/track_planner.h"
#include "engine/core/behaviour.h"

namespace bb::content {

class ExtremeTrack : public BehaviourOf<ExtremeTrack> {
 public:
  ExtremeTrack() = default;
  ExtremeTrack(const ExtremeTrack& o) : BehaviourOf<ExtremeTrack>(o) {}

  void on_step() override;

  bool running() const { return planner_ != nullptr; }
  const TrackFeed& feed() const { return feed_; }

 private:
  /// True once a run is under way; then whether it is an extreme one is settled for good.
  bool run_started();

  bool decided_ = false;                   // runtime
  std::unique_ptr<TrackPlanner> planner_;  // runtime: set in an extreme run
  double planned_until_ = 0;               // runtime: arrival seconds planned so far
  TrackFeed feed_;                         // runtime
};

}  // namespace bb::content
