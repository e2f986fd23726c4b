#pragma once
// RecordLabel: a small text on a mode or level button with what the player has reached there: on a
// level button the best share and the attempts ("73%  x12", nothing before the first attempt), on
// the endless and extreme buttons the best score ("BEST 1234", nothing before the first score).
// Between changes of the keys it shows, it sleeps.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/store/settings_store.h"

namespace bb::game {

class RecordLabel : public BehaviourOf<RecordLabel> {
 public:
  int level = 1;  ///< 0 endless, 1 to 16, 100 extreme (scene-configured)

  RecordLabel() = default;
  explicit RecordLabel(int for_level) : level(for_level) {}
  RecordLabel(const RecordLabel& o) : BehaviourOf<RecordLabel>(o), level(o.level) {}

  /// The label for these stored values.
  static std::string text_for(int level, int attempts, int best_pct, int high_score);

  void on_enable() override { on_frame(); }
  void on_frame() override;

 protected:
  void on_detach() override { watches_[0].reset(), watches_[1].reset(); }

 private:
  struct Shown {
    int level = 0, attempts = 0, best_pct = 0, high_score = 0;
    bool operator==(const Shown&) const = default;
  };
  void watch_keys(SettingsStore& s);

  std::optional<Shown> shown_;  // the stored values the text was made from
  int keys_level_ = -1;         // the level the keys and watches below were made for
  std::string attempts_key_, best_key_;
  SettingsStore::Watch watches_[2];  // of the keys this level's label shows; each wakes it
};

}  // namespace bb::game
