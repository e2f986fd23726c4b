/*
 * Assembles a complete engine with null output devices, fills its store and loads the scene, then
 * drives it in fixed steps of 1/60 s. Tests act by queued input or by calling an object's
 * operation, and read the outcome from the scene, the store and the recorded audio. The engine
 * owns each system, and the raw pointers kept beside it are valid only while it lives.
 */
#include "tests/game_run/game_fixture.h"

#include "content/game/install.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics_system.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/store/settings_system.h"
#include "engine/ui/ui_system.h"
#include "game/run/dont_destroy_set_up.h"

namespace bb::test {

Game::Game(const Saved& saved, uint64_t seed) {
  game::DontDestroySetUP::created = false;  // statics start afresh in a new process
  EngineConfig config;
  config.seed = seed;
  engine_ = std::make_unique<Engine>(config);
  input_ = &engine_->add_system(std::make_unique<Input>());
  engine_->add_system(std::make_unique<UiSystem>(*engine_));
  engine_->add_system(std::make_unique<PhysicsSystem>());
  auto device = std::make_unique<NullDevice>();
  audio_ = device.get();
  engine_->add_system(std::make_unique<AudioSystem>(std::move(device)));
  engine_->add_system(std::make_unique<RenderSystem>(std::make_unique<NullRenderer>()));
  auto store = SettingsStore::open_in_memory();
  // Filled before the scene loads, so that its objects find the saved values as they are created.
  for (const auto& e : saved) {
    if (e.kind == SettingsStore::Kind::Int)
      store->set_int(e.key, e.int_value);
    else
      store->set_float(e.key, e.float_value);
  }
  store_ = store.get();
  engine_->add_system(std::make_unique<SettingsSystem>(std::move(store)));
  content::install_content(*engine_);
  engine_->load_scene("main");
}

Game::~Game() = default;

void Game::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step_frame(1.0 / 60.0);
}

void Game::seconds(double s) {
  // The microsecond of slack absorbs rounding in the summed frame times: 0.5 s takes 30 frames
  // even if the sum lands just below 0.5. Game time must advance, so a paused game needs frames()
  // instead.
  const double end = engine_->time().game_time + s - 1e-6;
  while (engine_->time().game_time < end) engine_->step_frame(1.0 / 60.0);
}

Object* Game::find(std::string_view name) { return engine_->scene().find(name); }

Object* Game::find_any(std::string_view name) {
  for (Object* o : engine_->scene().objects())
    if (o && o->name() == name) return o;
  return nullptr;
}

AudioSource& Game::music() { return *find("Main Camera")->get<AudioSource>(); }

std::string Game::song() {
  const ClipPtr& clip = music().clip();
  return clip ? clip->name : "";
}

bool Game::tap(std::string_view control) {
  auto* ui = engine_->system<UiSystem>();
  std::optional<Vec2> at = ui ? ui->centre_of(control) : std::nullopt;
  if (!at) return false;
  // Press and release fall in separate frames, both at the position measured before the press.
  input_->queue_pointer(true, *at);
  frames(1);
  input_->queue_pointer(false, *at);
  frames(1);
  return true;
}

void Game::press_key(const std::string& key) {
  input_->queue_key(key, true);
  frames(1);
  input_->queue_key(key, false);
  frames(1);
}

void Game::quiet_run() {
  // Once switched off, "Player" is no longer found by find() or call() until a test activates it
  // again.
  for (const char* name : {"Player", "Spectrum"})
    if (Object* o = find(name)) o->set_active(false);
}

bool Game::call(std::string_view object, std::string_view operation, std::optional<int> arg) {
  Object* o = find(object);
  return o && o->call(operation, arg);
}

}  // namespace bb::test
