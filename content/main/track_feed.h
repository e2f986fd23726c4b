#pragma once
// The track feed: makes planned track items (track_planner.h) as the moving track brings them to
// the place where the spawner makes its own, so that they stream in exactly as spawned ones do:
// the same templates, the same speed, the same lifetimes, made a few seconds before they arrive.

#include <cstddef>
#include <vector>

#include "content/main/track_planner.h"

namespace bb {
class Scene;
}

namespace bb::content {

class TrackFeed {
 public:
  /// Adds planned items (any order; they are kept sorted by track coordinate).
  void add(std::vector<TrackItem> items);
  /// One physics step of `dt` game seconds: the track moves on, and every item that has come
  /// within reach is made in `scene`. Returns how many were made.
  int step(Scene& scene, float dt);

  /// Lays the track out as it stands `seconds` into the run, for a run that resumes there: the
  /// track has moved that far, the blocks still under or ahead of the character and the pieces
  /// ahead of it are made where they would be, everything earlier is passed over. Returns how
  /// many were made.
  int relay(Scene& scene, double seconds);

  /// Distance the track has moved since the run start.
  double moved() const { return moved_; }
  /// Seconds of track since the run start.
  double elapsed() const;
  /// Items still to make.
  size_t waiting() const { return items_.size() - next_; }

 private:
  bool make(Scene& scene, const TrackItem& item);

  std::vector<TrackItem> items_;
  size_t next_ = 0;
  double moved_ = 0;
};

}  // namespace bb::content
