#include "game/practice/practice.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/player/player_movement.h"
#include "game/progress/progress_keys.h"
#include "game/progress/run_record.h"
#include "game/run/countdown.h"
#include "game/run/gamemanager.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

namespace {

// What the character must keep clear of for a checkpoint: every piece that can end a run.
constexpr std::string_view kDeadlyTags[] = {"Cubes2", "Obstacle", "Cubes"};
constexpr std::string_view kBounds = "Floor / Celling";  // the out-of-bounds walls above and below
constexpr std::string_view kHud = "Practice HUD";        // under "GUI Settings"

gamemanager* manager(Scene& scene) {
  Object* cam = scene.find("Main Camera");
  return cam ? cam->get<gamemanager>() : nullptr;
}

}  // namespace

// --- scene start, steps and frames ------------------------------------------------------------

void Practice::on_start() {
  SettingsStore& s = settings(*this);
  gamemanager* gm = manager(scene());
  const Checkpoint* cp = PracticeRun::resume_point(s.get_int(keys::LvlSelected));
  PracticeRun::resuming = false;  // only the scene that follows the crash resumes
  show(s, gm);
  if (!gm || !gm->GameStarted || !PracticeRun::active(s)) return;
  seen_start_ = true;
  if (!cp) {
    PracticeRun::clear();  // a practice run from the start
    return;
  }
  // The track was laid out again from the checkpoint when the level's marker came on; the rest
  // of the run's state follows here.
  resumed_ = true;
  clock_ = last_drop_ = cp->run_seconds;
  s.set_int(keys::Score, cp->score);
  if (Object* bar = find("ProgressBar"))
    if (auto* progress = bar->get<Countdown>()) {
      progress->timer = cp->timer;
      progress->intTimer = cp->int_timer;
    }
  require(require(find("Main Camera")).get<AudioSource>()).seek(cp->song_seconds);
}

void Practice::on_step() {
  if (run_on()) clock_ += time().delta();
}

void Practice::on_frame() {
  SettingsStore& s = settings(*this);
  gamemanager* gm = manager(scene());
  if (gm && gm->GameStarted && !seen_start_) {
    // A run started from the menu: practice from the start.
    seen_start_ = true;
    if (PracticeRun::active(s)) PracticeRun::clear();
  }
  show(s, gm);
  if (!gm || !gm->GameStarted || !PracticeRun::active(s)) return;
  if (s.get_int(keys::GameOver) == 1) {
    // A run end other than the finish (a ring let through) goes back to the checkpoint too.
    if (!RunRecord::shows_completed(find("GUI Settings"))) respawn();
    return;
  }
  if (Input* input = engine().system<Input>(); input && input->button_went_down(kButton)) pending_ = true;
  if ((pending_ || clock_ - last_drop_ >= kAutoEvery) && safe_here()) drop();
}

bool Practice::run_on() {
  gamemanager* gm = manager(scene());
  if (!gm || !gm->GameStarted) return false;
  SettingsStore& s = settings(*this);
  return s.get_int(keys::GameOver) == 0 && PracticeRun::active(s);
}

// --- checkpoints ------------------------------------------------------------------------------

bool Practice::safe_here() {
  Object* player = find("Player");
  if (!player) return false;
  PlayerMovement* pm = player->get<PlayerMovement>();
  if (!pm || !pm->Grounded || pm->gravityReversed || pm->boost || pm->Drop) return false;
  if (find("FinishLine")) return false;
  if (Object* bar = find("ProgressBar"))
    if (auto* progress = bar->get<Countdown>(); progress && progress->timer > kLastShare) return false;
  const float x = player->position().x;
  for (std::string_view tag : kDeadlyTags)
    for (Object* o : scene().find_all_by_tag(tag)) {
      if (o->root().name() == kBounds) continue;
      const float ox = o->position().x;
      if (ox > x - kClearBehind && ox < x + kClearAhead) return false;
    }
  return true;
}

void Practice::drop() {
  SettingsStore& s = settings(*this);
  Checkpoint cp;
  cp.run_seconds = clock_;
  cp.song_seconds = require(require(find("Main Camera")).get<AudioSource>()).time();
  if (Object* bar = find("ProgressBar"))
    if (auto* progress = bar->get<Countdown>()) {
      cp.timer = progress->timer;
      cp.int_timer = progress->intTimer;
    }
  cp.score = s.get_int(keys::Score);
  PracticeRun::add(s.get_int(keys::LvlSelected), cp);
  last_drop_ = clock_;
  pending_ = false;
  start_sequence("Flash", Flash());
}

bool Practice::respawn() {
  SettingsStore& s = settings(*this);
  gamemanager* gm = manager(scene());
  if (!gm || !gm->GameStarted || !PracticeRun::active(s)) return false;
  PracticeRun::resuming = PracticeRun::count() > 0;
  // The same reload as a retry, into this level whatever an earlier finish left behind.
  s.set_int(keys::RestartNext, 0);
  gm->Restart();
  return true;
}

// --- menu and the way out ---------------------------------------------------------------------

void Practice::TogglePractice() {
  SettingsStore& s = settings(*this);
  s.set_int(keys::Practice, s.get_int(keys::Practice) == 1 ? 0 : 1);
  PracticeRun::clear();
  show(s, manager(scene()));
}

void Practice::Leave() {
  settings(*this).set_int(keys::Practice, 0);
  PracticeRun::clear();
  PracticeRun::resuming = false;
  require(manager(scene())).Home();
}

// --- what the player sees ---------------------------------------------------------------------

void Practice::show(SettingsStore& s, gamemanager* gm) {
  // The menu's toggle, until its label says what "Practice" holds.
  if (!toggle_watch_) toggle_watch_ = s.watch(keys::Practice, [this] { toggle_stale_ = true; });
  if (toggle_stale_)
    if (Object* toggle = find("Practice Toggle"))
      if (Object* label = toggle->child("Label"))
        if (Text* t = label->get<Text>()) {
          const std::string_view want = s.get_int(keys::Practice) == 1 ? "PRACTICE  ON" : "PRACTICE  OFF";
          if (t->text() != want) t->set_text(std::string(want));
          toggle_stale_ = false;
        }
  // The in-run panel, in practice runs only; the pause overlay has the screen to itself.
  Object* gui = find("GUI Settings");
  Object* hud = gui ? gui->child(kHud) : nullptr;
  if (!hud) return;
  auto paused = [gui] {
    const Object* pause = gui->child("Pause");
    return pause && pause->active_self();
  };
  const bool shown = gm && gm->GameStarted && PracticeRun::active(s) && s.get_int(keys::GameOver) == 0 && !paused();
  if (hud->active_self() != shown) hud->set_active(shown);
  if (!shown) return;
  if (Object* info = hud->child("Practice Info"))
    if (Text* t = info->get<Text>()) {
      const int n = PracticeRun::count();
      std::string want = "PRACTICE   " + std::to_string(n) + (n == 1 ? " CHECKPOINT" : " CHECKPOINTS");
      if (t->text() != want) t->set_text(std::move(want));
    }
}

Sequence Practice::Flash() {
  Object& flash = require(require(require(find("GUI Settings")).child(kHud)).child("Checkpoint Flash"));
  flash.set_active(true);
  co_await wait(kFlashSeconds);
  flash.set_active(false);
}

void Practice::offer(Operations& ops) {
  ops.add("TogglePractice", [this] { TogglePractice(); });
  ops.add("DropCheckpoint", [this] { DropCheckpoint(); });
  ops.add("Leave", [this] { Leave(); });
}

}  // namespace bb::game
