/*
 * Lets a ceiling block show its wall only if it takes the spawner's hold itself.
 */
#include "game/track/ceiling_wall.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

void CeilingWall::on_start() {
  SettingsStore& store = settings(*this);
  Object& wall = require(object().child("Wall"));
  if (store.get_int(keys::RowSpawned) != 0) {
    wall.set_active(false);
    return;
  }
  // A ceiling block that starts while this is still 1 hides its wall and leaves the flag alone.
  store.set_int(keys::RowSpawned, 1);
  wall.set_active(true);
  start_sequence("WallHold", WallHold());
}

Sequence CeilingWall::WallHold() {
  co_await wait(hold);
  settings(*this).set_int(keys::RowSpawned, 0);
}

}  // namespace bb::game
