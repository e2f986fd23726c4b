#pragma once
// One launch of the game, headless: the engine with the real systems (null renderer, null audio
// device, an in-memory settings store), the game's content installed and the scene "main" loaded.
// A later launch takes the saved values of an earlier one, as the settings file would carry them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/null_device.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/settings_store.h"

namespace bb::test {

using Saved = std::vector<SettingsStore::Entry>;

class Game {
 public:
  /// A launch: a new process as far as the game can tell, with these saved values.
  explicit Game(const Saved& saved = {}, uint64_t seed = 1);
  ~Game();

  Engine& engine() { return *engine_; }
  Input& input() { return *input_; }
  SettingsStore& store() { return *store_; }
  NullDevice& audio() { return *audio_; }
  /// Everything a later launch finds in the store.
  Saved saved() const { return store_->entries(); }

  void frames(int n);
  /// Runs whole 1/60 s frames until `s` more game seconds have passed (at time scale 1).
  void seconds(double s);

  /// An active object by name, or null.
  Object* find(std::string_view name);
  /// An object by name, active or not, or null.
  Object* find_any(std::string_view name);
  /// The music source on "Main Camera".
  AudioSource& music();
  /// The name of the clip on the music source ("" for none).
  std::string song();

  /// Presses and releases the pointer on the centre of the named control (two frames).
  /// False when no such control is on screen.
  bool tap(std::string_view control);
  /// Presses a key for one frame and releases it in the next.
  void press_key(const std::string& key);
  /// Calls an operation on the active object, as a bound control would.
  bool call(std::string_view object, std::string_view operation, std::optional<int> arg = std::nullopt);

  /// Takes the character and the track spawner out of a run that has started, so that nothing
  /// but the run flow ends it.
  void quiet_run();

  int get(std::string_view key) const { return store_->get_int(key); }
  void set(std::string_view key, int v) { store_->set_int(key, v); }

 private:
  std::unique_ptr<Engine> engine_;
  Input* input_ = nullptr;
  SettingsStore* store_ = nullptr;
  NullDevice* audio_ = nullptr;
};

}  // namespace bb::test
