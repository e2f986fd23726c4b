#pragma once
// Practice: numbered levels played with checkpoints, on the object "Practice". In the menu its
// `TogglePractice` flips "Practice"; in a practice run it drops a checkpoint when the virtual
// button "Checkpoint" is pressed and by itself every 10 s of the run, each at the first moment the
// character is on safe ground (grounded on the floor side, nothing deadly near, the finish line
// not yet out). A crash (or an instant retry) reloads the scene into the run at the last
// checkpoint: the track laid out again from there, the song, the progress display and the score
// as they were. Practice unlocks nothing and keeps no record. `Leave` is the one control out:
// practice off, back to the menu.

#include "engine/core/behaviour.h"
#include "engine/store/settings_store.h"
#include "game/practice/practice_run.h"

namespace bb::game {

class gamemanager;

class Practice : public BehaviourOf<Practice> {
 public:
  static constexpr const char* kObject = "Practice";
  static constexpr const char* kButton = "Checkpoint";
  static constexpr double kAutoEvery = 10.0;  ///< seconds of run between automatic checkpoints
  static constexpr float kClearAhead = 14.0f; ///< units ahead of the character with nothing deadly
  static constexpr float kClearBehind = 2.0f;
  static constexpr float kLastShare = 0.9f;   ///< no checkpoint once the song is this far through
  static constexpr float kFlashSeconds = 1.2f;

  /// Game seconds of track since the run start, checkpoint offset included.
  double run_seconds() const { return clock_; }
  /// This scene's run resumed at a checkpoint.
  bool resumed() const { return resumed_; }

  /// Menu: practice on or off for the numbered levels.
  void TogglePractice();
  /// Asks for a checkpoint at the next safe moment.
  void DropCheckpoint() { pending_ = true; }
  /// Practice off and back to the menu.
  void Leave();
  /// In a practice run: back to the last checkpoint (or the start when there is none) and true;
  /// false when this is no practice run, so the caller goes on as usual.
  bool respawn();
  /// The character is on safe ground for a checkpoint now.
  bool safe_here();

  void on_start() override;
  void on_step() override;
  void on_frame() override;
  void offer(Operations& ops) override;

 protected:
  void on_detach() override { toggle_watch_.reset(); }

 private:
  Sequence Flash();
  void drop();
  void show(SettingsStore& s, gamemanager* gm);
  bool run_on();

  // Runtime, per scene instance.
  bool resumed_ = false;
  bool seen_start_ = false;
  bool pending_ = false;
  double clock_ = 0;
  double last_drop_ = 0;
  // The menu toggle's label is set again only after "Practice" changed.
  SettingsStore::Watch toggle_watch_;
  bool toggle_stale_ = true;
};

}  // namespace bb::game
