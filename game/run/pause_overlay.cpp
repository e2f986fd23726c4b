/*
 * Resumes the run through the game manager on the main camera's object, then deactivates its own
 * object; a failed lookup leaves the overlay up.
 */
#include "game/run/pause_overlay.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/render/camera_component.h"
#include "game/run/gamemanager.h"

namespace bb::game {

void PauseOverlay::Continue() {
  require(require(Camera::main(scene())).object().get<gamemanager>()).Continue();
  object().set_active(false);
}

void PauseOverlay::offer(Operations& ops) { ops.add("Continue", [this] { Continue(); }); }

}  // namespace bb::game
