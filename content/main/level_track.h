#pragma once
// LevelTrack: the track of one numbered level, on its marker under "LvlsHolder". When the run
// start activates the marker, it plans the whole level from the level's song (its beat and
// length) with a generator seeded by the level number alone, so a level is the same every time
// it is played and the game's own draws are left alone; then each physics step it makes the
// blocks and pieces that the track has brought within reach.

#include "content/main/track_feed.h"
#include "engine/core/behaviour.h"

namespace bb::content {

class LevelTrack : public BehaviourOf<LevelTrack> {
 public:
  int level = 1;  ///< 1 to 16 (scene-configured)

  LevelTrack() = default;
  LevelTrack(const LevelTrack& o) : BehaviourOf<LevelTrack>(o), level(o.level) {}

  /// The song a level plays ("Dub1" to "Dub4"); empty outside 1 to 16.
  static const char* song_of(int level);
  /// Seconds after the run start at which the finish line reaches the character, for a song of
  /// `length` seconds and a finish line that appears at x = `finish_x`.
  static double finish_time(double length, double finish_x);
  /// The whole layout of `level` (empty outside 1 to 16), as planned at the run start.
  static std::vector<TrackItem> plan_for(int level, double finish_x);

  /// Lays the level out as it stands `seconds` into the run (a practice run resuming at a
  /// checkpoint): the scene's starting block moves on as far, and the planned track is made from
  /// there on.
  void relay_from(double seconds);

  void on_enable() override;
  void on_step() override;

  const TrackFeed& feed() const { return feed_; }

 private:
  bool planned_ = false;  // runtime
  TrackFeed feed_;        // runtime
};

}  // namespace bb::content
