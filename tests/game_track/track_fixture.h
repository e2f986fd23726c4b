#pragma once
// A whole game for track and player tests: the real "main" scene in a headless driver (null
// renderer, null audio, a settings store in a fresh temporary folder), with helpers to start an
// endless run, place pieces by hand and press the player's inputs.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "engine/core/engine.h"
#include "engine/store/settings_store.h"

namespace bb::game {
class PlayerMovement;
}

namespace bb::test {

class Track {
 public:
  /// Loads "main" with `saved` in the store (a returning player: the tutorial already seen), on a
  /// simulated display of `frame_rate` drawn frames a second.
  explicit Track(uint64_t seed = 1, std::vector<std::pair<std::string, int>> saved = {}, int frame_rate = 60);
  ~Track();

  app::Driver& driver() { return *driver_; }
  Engine& engine() { return driver_->engine(); }
  Scene& scene() { return engine().scene(); }
  SettingsStore& store() { return driver_->settings(); }
  Input& input() { return driver_->input(); }

  /// Starts an endless run as the menu's button does. Without the spawner the track stays as
  /// the test lays it out.
  void start_endless(bool spawner = true);
  void frames(int n);
  void seconds(double s);
  /// Frames until `done` holds or `limit` game seconds have passed; true when it held.
  template <class Fn>
  bool run_until(Fn done, double limit) {
    const double end = engine().time().game_time + limit;
    while (engine().time().game_time < end) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  Object* find(std::string_view name) { return scene().find(name); }
  /// Also inactive objects.
  Object* find_any(std::string_view name);
  Object* player() { return find("Player"); }
  game::PlayerMovement* movement();
  int setting(std::string_view key) { return store().get_int(key); }

  /// A copy of a template, placed as the spawner places it.
  Object* place(std::string_view name, Vec3 at, Vec3 euler = {});
  /// Presses the primary pointer for one frame at height y (pixels from the bottom).
  void click(float y = 500);
  /// Presses a key for one frame.
  void tap_key(const std::string& key);

 private:
  std::filesystem::path dir_;
  std::unique_ptr<app::Driver> driver_;
};

}  // namespace bb::test
