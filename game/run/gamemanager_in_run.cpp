// The game manager's in-run controls: the pause toggle, the specials of the selected skin, their
// re-arming sequences and the lane pull. The frame handler (gamemanager.cpp) calls them in order.
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/input/input.h"
#include "game/run/gamemanager.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

namespace {
constexpr std::string_view kPauseOverlay = "Pause";  // child of "GUI Settings"
}  // namespace

// Pause and resume, only while a run is on: time stands still, the music plays on.
void gamemanager::pause_toggle() {
  Input* input = engine().system<Input>();
  if (!input || !input->button_went_down("Pause")) return;
  if (settings(*this).get_int(keys::GameOver) != 0 || !GameStarted) return;
  Object& overlay = require(require(find("GUI Settings")).child(kPauseOverlay));
  if (time().scale == 0) {
    time().scale = 1;
    overlay.set_active(false);
  } else {
    time().scale = 0;
    overlay.set_active(true);
  }
}

}  // namespace bb::game
