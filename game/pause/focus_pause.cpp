/*
 * Reacts to lost focus in two parts that end separately: the run is paused, and the music is held
 * until holding_ can be cleared.
 */
#include "game/pause/focus_pause.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/run/gamemanager.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

void FocusPause::on_frame() {
  Input& input = require(engine().system<Input>());
  Object& cam = require(find("Main Camera"));
  gamemanager& gm = require(cam.get<gamemanager>());
  AudioSource& music = require(cam.get<AudioSource>());
  const bool run_on = gm.GameStarted && settings(*this).get_int(keys::GameOver) == 0;
  if (input.focus_went_away()) {
    // A run already at scale 0 is left as it is, but its music is still held below.
    if (run_on && time().scale != 0) {
      time().scale = 0;
      require(require(find("GUI Settings")).child("Pause")).set_active(true);
    }
    music.set_held(true);
    holding_ = true;
    return;
  }
  if (!holding_) return;
  // In a run, regained focus is not enough: the music waits until time moves again.
  const bool go_on = run_on ? time().scale > 0 : input.focused();
  if (go_on) {
    music.set_held(false);
    holding_ = false;
  }
}

}  // namespace bb::game
