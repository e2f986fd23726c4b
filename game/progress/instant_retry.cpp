/*
 * Turns a press of the retry button into a scene restart, letting practice respawn first while the
 * run is still on.
 */
#include "game/progress/instant_retry.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "game/practice/practice.h"
#include "game/run/gamemanager.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

void InstantRetry::on_frame() {
  Input& input = require(engine().system<Input>());
  if (!input.button_went_down(kButton)) return;
  gamemanager& gm = require(require(find("Main Camera")).get<gamemanager>());
  if (!gm.GameStarted) return;
  SettingsStore& s = settings(*this);
  if (s.get_int(keys::GameOver) == 0) {
    // When respawn returns true it has already called Restart, so going on would restart a second
    // time.
    if (Object* p = find(Practice::kObject))
      if (Practice* practice = p->get<Practice>(); practice && practice->respawn()) return;
    s.set_int(keys::RestartNext, 0);
  }
  gm.Restart();
}

}  // namespace bb::game
