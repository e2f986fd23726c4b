/*
 * Feeds the track from repeating schedules begun at the first enabling. A block or piece tick
 * draws a table row and copies its template; an enemy tick copies the robot. The "RowSpawned" and
 * "PlatformUp" settings hold back pieces only, so blocks and enemies keep coming.
 */
#include "game/track/spectrum.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"
#include "game/track/destroy_object_sec.h"
#include "game/track/track_tables.h"

namespace bb::game {

namespace {

// Schedules, in game seconds.
constexpr float kPieceFirst = 0.75f;
constexpr float kPiecePeriod = 1.5f;
constexpr float kBlockPeriod = 8.8f;
constexpr float kEnemyPeriod = 3.2f;
constexpr float kAhead = 3;  // pieces and enemies start this far beyond the spawner's x

}  // namespace

void Spectrum::on_enable() {
  if (enabled_once_) return;
  enabled_once_ = true;
  if (settings(*this).get_int(keys::LvlSelected) == 0) {
    StartInvokes();
    schedule("InstatiateBlocks", 0, kBlockPeriod, [this] { InstatiateBlocks(); });
  }
  schedule("InstatiateEnemy", 0, kEnemyPeriod, [this] { InstatiateEnemy(); });
}

void Spectrum::StartInvokes() {
  schedule("InstatiateCube", kPieceFirst, kPiecePeriod, [this] { InstatiateCube(); });
}

void Spectrum::InstatiateBlocks() {
  // "MusicCube" fills two of the four rows, so it answers to draws 0 and 1.
  const BlockRow& row = kBlockRows[random().int_inclusive(0, static_cast<int>(kBlockRows.size()) - 1)];
  Object& original = require(engine().resources().template_object(row.name));
  Object* copy = scene().instantiate(original, row.position, Quat{});
  require(copy->get<DestroyObjectSec>()).set_enabled(true);
}

void Spectrum::InstatiateCube() {
  // Drawn before the checks, so a held-back tick still uses up a random number.
  int a = random().int_inclusive(0, static_cast<int>(kPieceRows.size()) - 1);
  SettingsStore& store = settings(*this);
  if (store.get_int(keys::LvlSelected) != 0 || store.get_int(keys::RowSpawned) != 0) return;
  const PieceRow& row = kPieceRows[a];
  // There is no second draw: a 6 ("PortalX") while the platform is up leaves this tick empty.
  if (row.skip_if_platform_up && store.get_int(keys::PlatformUp) != 0) return;

  Object& original = require(engine().resources().template_object(row.name));
  float y = row.height_lo;
  // "Circle3D" lands between 1 and 2.5; "PortalX" has equal bounds, so it stays at 2.5 and draws
  // nothing.
  if (row.height_hi > row.height_lo) y = random().float_inclusive(row.height_lo, row.height_hi);
  float sx = object().position().x;
  Object* copy = scene().instantiate(original, Vec3{sx + kAhead, y, kTrackZ}, Quat::euler(row.rotation));
  // "BoostCube" and the rows have no lifetime here, so their countdown isn't enabled by the
  // spawner.
  if (row.lifetime) require(copy->get<DestroyObjectSec>()).set_enabled(true);
}

void Spectrum::InstatiateEnemy() {
  // Without the robot's template this step stops here, every time: quietly, without throwing.
  Object* robot = engine().resources().template_object("Roboto");
  if (!robot) return;
  Object& original = *robot;
  float sx = object().position().x;
  scene().instantiate(original, Vec3{sx + kAhead, 0, kTrackZ}, Quat::euler(0, 0, 180));
}

}  // namespace bb::game
