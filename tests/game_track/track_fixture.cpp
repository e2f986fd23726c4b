/*
 * Builds a complete game in a temporary folder and drives it frame by frame. The constructor
 * resets the process-wide flags, creates the driver, fills the settings store and only then loads
 * the scene, so the scene starts with the saved values in place. Time passes only when a helper
 * runs driver frames, and queued input waits for the next one.
 */
#include "tests/game_track/track_fixture.h"

#include <cstdlib>

#include "engine/input/input.h"
#include "game/player/player_movement.h"
#include "game/player/player_power.h"
#include "game/run/dont_destroy_set_up.h"
#include "game/run/settings_keys.h"

namespace bb::test {

Track::Track(uint64_t seed, std::vector<std::pair<std::string, int>> saved, int frame_rate) {
  std::string pattern = (std::filesystem::temp_directory_path() / "game-track-XXXXXX").string();
  dir_ = mkdtemp(pattern.data());
  app::Options o;
  o.headless = true;
  o.seed = seed;
  o.frame_rate = frame_rate;
  o.data_dir = dir_.string();
  // The special flags are process-wide: every test starts without a special.
  game::PlayerPower::Fire = game::PlayerPower::Beam = game::PlayerPower::Eye = game::PlayerPower::Life = false;
  game::PlayerPower::SlowMo = game::PlayerPower::Ufo = game::PlayerPower::Skull = false;
  game::DontDestroySetUP::created = false;  // a new game, as in a new process
  driver_ = std::make_unique<app::Driver>(o, nullptr);
  store().set_int(game::keys::Tutorial, 1);
  // Written after the tutorial flag, so a test can override that flag through `saved`.
  for (const auto& [key, value] : saved) store().set_int(key, value);
  driver_->load("main");
}

Track::~Track() {
  // The driver goes first because its data folder is the one deleted below.
  driver_.reset();
  game::PlayerPower::Eye = game::PlayerPower::Life = false;
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void Track::start_endless(bool spawner) {
  if (!spawner) find("Spectrum")->set_active(false);
  find("Main Camera")->call("StartGame", 0);
}

void Track::frames(int n) {
  for (int i = 0; i < n; ++i) driver_->frame();
}

void Track::seconds(double s) {
  // The small margin absorbs rounding: six steps of 1/60 s may add up to just under 0.1 s, which
  // would otherwise cost a seventh frame.
  const double end = engine().time().game_time + s - 1e-6;
  while (engine().time().game_time < end) driver_->frame();
}

Object* Track::find_any(std::string_view name) {
  for (Object* o : scene().objects())
    if (o && o->name() == name) return o;
  return nullptr;
}

game::PlayerMovement* Track::movement() {
  Object* p = player();
  return p ? p->get<game::PlayerMovement>() : nullptr;
}

Object* Track::place(std::string_view name, Vec3 at, Vec3 euler) {
  Object* original = engine().resources().template_object(name);
  return original ? scene().instantiate(*original, at, Quat::euler(euler)) : nullptr;
}

void Track::click(float y) {
  input().queue_pointer(true, {640, y});
  frames(1);
  // Takes effect in the next frame the caller runs.
  input().queue_pointer(false, {640, y});
}

void Track::tap_key(const std::string& key) {
  input().queue_key(key, true);
  frames(1);
  input().queue_key(key, false);
}

}  // namespace bb::test
