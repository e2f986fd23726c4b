/*
 * A process-wide flag tells the first creation from later ones.
 */
#include "game/run/dont_destroy_set_up.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

void DontDestroySetUP::on_create() {
  if (created) {
    scene().destroy(object());
    // Leaving here preserves the "Restart" 1 that a retry stores before reloading.
    return;
  }
  scene().keep_across_reloads(object());
  settings(*this).set_int(keys::Restart, 0);
  created = true;
}

}  // namespace bb::game
