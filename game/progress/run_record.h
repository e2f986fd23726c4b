#pragma once
// RunRecord: counts each run of a numbered level once, as it starts ("Attempts<n>"), and keeps the
// best share of the song reached ("BestPct<n>", 100 when completed), written as soon as it is beaten
// so a run left by retry or home keeps it too. When the run ends it fills the result panel's
// "Record" text ("Best 73 %   Attempt 12") and shows its "New Best" child when the run beat the
// best it started with. Practice runs count nothing. One per scene, on its own object.

#include "engine/core/behaviour.h"

namespace bb::game {

class RunRecord : public BehaviourOf<RunRecord> {
 public:
  static constexpr int kFirstLevel = 1;
  static constexpr int kLastLevel = 16;

  /// The result panel under `gui` ("GUI Settings") tells of a completed level.
  static bool shows_completed(const Object* gui);

  /// The share reached so far in this run, percent.
  int reached() const { return reached_; }
  /// This run beat the best it started with (known once the run has ended).
  bool new_best() const { return new_best_; }

  void on_frame() override;

 private:
  void show_result();

  // Runtime, per scene instance (so per run).
  bool counted_ = false;
  bool closed_ = false;
  bool new_best_ = false;
  int level_ = 0;
  int best_before_ = 0;
  int reached_ = 0;
};

}  // namespace bb::game
