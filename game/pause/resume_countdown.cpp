/*
 * Delays the return to play after a pause. It watches for the frame in which the pause overlay has
 * gone and time runs again, freezes time once more, and counts down with the music held. The count
 * lives in left_: above zero the countdown is on, and the pause watch rests until finish has run.
 */
#include "game/pause/resume_countdown.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/progress/progress_keys.h"
#include "game/run/gamemanager.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

namespace {
constexpr std::string_view kOverlay = "Pause";        // under "GUI Settings"
constexpr std::string_view kCount = "Resume Count";   // under "GUI Settings"
}  // namespace

void ResumeCountdown::on_frame() {
  SettingsStore& s = settings(*this);
  Object& gui = require(find("GUI Settings"));
  if (left_ > 0) {
    // Uses unscaled time, because the scale is held at 0 and scaled time would never run the count
    // down.
    left_ -= time().unscaled_delta;
    if (left_ <= 0 || s.get_int(keys::GameOver) != 0) {
      finish();
      return;
    }
    time().scale = 0;  // whatever resumed it, the game stays frozen until the count ends
    Text& count = require(require(gui.child(kCount)).get<Text>());
    // Rounds up, so 2.4 seconds left shows "3" and the last part of a second shows "1", not "0".
    std::string n = std::to_string(static_cast<int>(std::ceil(left_)));
    if (count.text() != n) count.set_text(std::move(n));
    return;
  }
  Object* overlay = gui.child(kOverlay);
  const bool paused = time().scale == 0 && overlay && overlay->active_self();
  // True just in the frame where a pause ends. was_paused_ is updated before the early returns, so
  // one resume cannot start two counts.
  const bool resumed = was_paused_ && !paused && time().scale > 0 && overlay && !overlay->active_self();
  was_paused_ = paused;
  if (!resumed || s.get_int(keys::ResumeCountdown) != 1 || s.get_int(keys::GameOver) != 0) return;
  gamemanager& gm = require(require(find("Main Camera")).get<gamemanager>());
  if (!gm.GameStarted) return;
  left_ = kSeconds;
  time().scale = 0;
  require(require(find("Main Camera")).get<AudioSource>()).set_held(true);
  Object& count = require(gui.child(kCount));
  count.set_active(true);
  require(count.get<Text>()).set_text("3");
}

// Also ends a count cut short by game over. Setting left_ to 0 hands on_frame back to the pause
// watch, and as was_paused_ is already false, the scale of 1 does not pass for a new resume.
void ResumeCountdown::finish() {
  left_ = 0;
  time().scale = 1;
  if (Object* cam = find("Main Camera"))
    if (auto* music = cam->get<AudioSource>()) music->set_held(false);
  if (Object* gui = find("GUI Settings"))
    if (Object* count = gui->child(kCount)) count->set_active(false);
}

}  // namespace bb::game
