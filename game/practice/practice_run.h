#pragma once
// What practice keeps across the scene reloads of one launch: the checkpoints of the level being
// practised and whether the next run start resumes at the last of them. Process-wide, like the
// special-power flags: a crash in practice reloads the scene, and the new scene lays the level out
// again from the checkpoint (the level's track is planned from the level number alone).

#include <vector>

namespace bb {
class SettingsStore;
}

namespace bb::game {

/// The state of a run at a checkpoint.
struct Checkpoint {
  double run_seconds = 0;  ///< game seconds of track since the run start
  float song_seconds = 0;  ///< where the song was
  float timer = 0;         ///< the song progress display (Countdown)
  float int_timer = 0;
  int score = 0;
};

class PracticeRun {
 public:
  static constexpr int kFirstLevel = 1;
  static constexpr int kLastLevel = 16;

  /// Practice is on ("Practice" = 1) and the selected level is a numbered one: this run (or the
  /// one the menu starts) is a practice run.
  static bool active(const SettingsStore& store);

  /// The checkpoint a run of `level` starting now resumes at, or null for a run from the start.
  static const Checkpoint* resume_point(int level);
  /// Forgets every checkpoint (a practice run from the start, or practice left).
  static void clear();
  static void add(int level, const Checkpoint& c);
  static int count() { return static_cast<int>(list_.size()); }
  /// The newest checkpoint, or null.
  static const Checkpoint* last() { return list_.empty() ? nullptr : &list_.back(); }

  /// Set by a practice crash or retry for the scene about to load; consumed by its run start.
  static bool resuming;

 private:
  static int level_;
  static std::vector<Checkpoint> list_;
};

}  // namespace bb::game
