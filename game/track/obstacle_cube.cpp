#include "game/track/obstacle_cube.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "game/player/scene_assets.h"
#include "game/run/score_update.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

namespace {

constexpr float kPlatformClearSeconds = 3;
constexpr int kRowSecondsMin = 5, kRowSecondsMax = 7;

bool is_row(const std::string& n) { return n == "Row1(Clone)" || n == "Row2(Clone)" || n == "Row3(Clone)"; }

}  // namespace

void ObstacleCube::on_start() {
  const std::string& name = object().name();
  SettingsStore& store = settings(*this);

  // 1. The raised platform holds some pieces back; a ground block lets them come again.
  if (name == "MusicCubeTop(Clone)") store.set_int(keys::PlatformUp, 1);
  else if (name == "MusicCube(Clone)") start_sequence("PlatformUPSet", PlatformUPSet());

  // 2. A row holds every piece back for a while.
  if (is_row(name)) {
    store.set_int(keys::RowSpawned, 1);
    start_sequence("RowDisable", RowDisable());
  }

  // 3. A pyramid is spent and deadly from the start.
  if (name == "Piramid3D" || name == "Piramid3D(Clone)") {
    Triggered = true;
    object().set_tag("Cubes2");
    show_material(object(), "neonPurp");
  }
}

void ObstacleCube::TurnOn() { show_material(object(), "TurnOn"); }

void ObstacleCube::on_trigger(const Contact& contact) {
  // A ring that reaches the back of the track untouched ends the run.
  const std::string& name = object().name();
  SettingsStore& store = settings(*this);
  if (contact.other->name() != "BackRemover" || Triggered || store.get_int(keys::GameOver) != 0 ||
      (name != "Circle3D" && name != "Circle3D(Clone)"))
    return;

  store.set_int(keys::GameOver, 1);
  play_once(*this, "Crash Hit");
  Object& panel = require(require(find("GUI Settings")).child("Retry Panel"));
  panel.set_active(true);
  int level = store.get_int(keys::LvlSelected);
  if (level != 0 && level != 100) {
    require(panel.child("Percentage")).set_active(true);
  } else {
    require(require(find("Score")).child("HighScorePanel")).set_active(true);
    require(require(find("Score Points")).get<ScoreUpdate>()).set_enabled(false);
  }

  // The ring that ends the run bursts where it is, in view behind the character.
  make_copy(scene(), "CrashParticles", object().position(), object().rotation());
  Object* player = find("Player");
  if (player) make_copy(scene(), "CrashParticles", player->position(), player->rotation());
  // Without "Player" the ending stops here, as every handler does at a missing object.
  scene().destroy(require(player));
  scene().destroy(require(find("BackRemover")));
  scene().destroy(object());
}

Sequence ObstacleCube::PlatformUPSet() {
  co_await wait(kPlatformClearSeconds);
  settings(*this).set_int(keys::PlatformUp, 0);
}

Sequence ObstacleCube::RowDisable() {
  int seconds = random().int_inclusive(kRowSecondsMin, kRowSecondsMax);
  co_await wait(static_cast<float>(seconds));
  settings(*this).set_int(keys::RowSpawned, 0);
}

}  // namespace bb::game
