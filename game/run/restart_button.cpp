/*
 * Turns a press on this object into a scene reload.
 */
#include "game/run/restart_button.h"

#include "engine/core/engine.h"

namespace bb::game {

void RestartButton::on_pointer_down() { engine().reload_scene(); }

}  // namespace bb::game
