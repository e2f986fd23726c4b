/*
 * Writes a button's record text from stored values, then sleeps. Watches on the keys behind the
 * text wake it; on_frame then reads the values again and touches the text only if they differ from
 * those last shown. A changed level is noticed at the next on_frame, which moves the watches to
 * the new level's keys.
 */
#include "game/progress/record_label.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/progress/progress_keys.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

std::string RecordLabel::text_for(int level, int attempts, int best_pct, int high_score) {
  if (level == 0 || level == 100) return high_score > 0 ? "BEST " + std::to_string(high_score) : "";
  if (attempts <= 0) return "";
  // The percentage is clamped for display only: a stored 130 with 12 attempts gives "100%  x12".
  return std::to_string(best_pct < 0 ? 0 : best_pct > 100 ? 100 : best_pct) + "%  x" + std::to_string(attempts);
}

void RecordLabel::watch_keys(SettingsStore& s) {
  // Dropped first, since a level outside the three cases below sets no watch and would otherwise
  // keep the old ones.
  watches_[0].reset(), watches_[1].reset();
  auto wake_up = [this] { wake(); };
  if (level == 0) {
    watches_[0] = s.watch(keys::HighScore, wake_up);
  } else if (level == 100) {
    watches_[0] = s.watch(keys::HighScoreX, wake_up);
  } else if (level >= 1 && level <= 16) {
    attempts_key_ = keys::Attempts(level);
    best_key_ = keys::BestPct(level);
    watches_[0] = s.watch(attempts_key_, wake_up);
    watches_[1] = s.watch(best_key_, wake_up);
  }
  keys_level_ = level;
}

void RecordLabel::on_frame() {
  SettingsStore& s = settings(*this);
  if (keys_level_ != level) watch_keys(s);
  Shown now{level};
  if (level == 0) {
    now.high_score = s.get_int(keys::HighScore);
  } else if (level == 100) {
    now.high_score = s.get_int(keys::HighScoreX);
  } else if (level >= 1 && level <= 16) {
    now.attempts = s.get_int(attempts_key_);
    now.best_pct = s.get_int(best_key_);
  }
  // shown_ starts empty, which differs from any values, so the first pass always reaches the
  // label.
  if (shown_ != now) {
    Text& label = require(object().get<Text>());
    std::string text = text_for(level, now.attempts, now.best_pct, now.high_score);
    if (label.text() != text) label.set_text(std::move(text));
    shown_ = now;  // not reached when the text is missing: the next frame tries again
  }
  sleep();  // until a key it shows changes
}

}  // namespace bb::game
