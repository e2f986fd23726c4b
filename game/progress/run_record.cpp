/*
 * Follows one run frame by frame. The first frame that sees the game started counts the attempt
 * and notes the stored best; from then on each frame raises the reached share and saves it once it
 * beats the record. The frame that sees GameOver fills the result panel and closes the record, so
 * later frames do nothing.
 */
#include "game/progress/run_record.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/practice/practice_run.h"
#include "game/progress/progress_keys.h"
#include "game/run/countdown.h"
#include "game/run/gamemanager.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

namespace {

constexpr std::string_view kCompleteTitle = "Level Complete";  // the result panel's title after a finish

}  // namespace

bool RunRecord::shows_completed(const Object* gui) {
  const Object* panel = gui ? gui->child("Retry Panel") : nullptr;
  const Object* title = panel ? panel->child("Title") : nullptr;
  const Text* text = title ? title->get<Text>() : nullptr;
  return text && text->text() == kCompleteTitle;
}

void RunRecord::on_frame() {
  if (closed_) return;
  gamemanager& gm = require(require(find("Main Camera")).get<gamemanager>());
  if (!gm.GameStarted) return;
  SettingsStore& s = settings(*this);
  if (!counted_) {
    // Set before the level check, so level and practice mode are judged once and a later settings
    // change can't redirect the record.
    counted_ = true;
    level_ = s.get_int(keys::LvlSelected);
    if (level_ < kFirstLevel || level_ > kLastLevel || PracticeRun::active(s)) {
      closed_ = true;  // endless, extreme and practice runs keep no record here
      return;
    }
    const std::string attempts = keys::Attempts(level_);
    const int n = s.get_int(attempts);
    // Stays at the largest int instead of overflowing; a negative count is taken as 0, so -5
    // becomes 1.
    s.set_int(attempts, n < std::numeric_limits<int>::max() ? std::max(n, 0) + 1 : n);
    // Kept aside because the stored best rises during the run and would equal reached_ by the end.
    best_before_ = std::clamp(s.get_int(keys::BestPct(level_)), 0, 100);
  }

  const bool over = s.get_int(keys::GameOver) == 1;
  if (Object* bar = find("ProgressBar"))
    if (auto* progress = bar->get<Countdown>()) reached_ = std::max(reached_, Countdown::percent(progress->intTimer));
  // The finish line comes out at 95 % of the song, so a completed run may show less than 100 here.
  if (over && shows_completed(find("GUI Settings"))) reached_ = 100;
  const std::string best = keys::BestPct(level_);
  if (reached_ > s.get_int(best)) s.set_int(best, reached_);
  if (!over) return;
  closed_ = true;
  new_best_ = reached_ > best_before_;
  show_result();
}

void RunRecord::show_result() {
  Object& panel = require(require(find("GUI Settings")).child("Retry Panel"));
  SettingsStore& s = settings(*this);
  Object& record = require(panel.child("Record"));
  record.set_active(true);
  require(record.get<Text>())
      .set_text("Best " + std::to_string(s.get_int(keys::BestPct(level_))) + " %   Attempt " +
                std::to_string(s.get_int(keys::Attempts(level_))));
  require(panel.child("New Best")).set_active(new_best_);
}

}  // namespace bb::game
