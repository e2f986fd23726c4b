#include "app/driver.h"

#include "content/game/install.h"
#include "engine/store/settings_system.h"

namespace bb::app {

Driver::Driver(const Options& options, std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {
  EngineConfig config;
  config.seed = options.seed;
  config.headless = platform_ == nullptr;
  config.screen_width = options.width;
  config.screen_height = options.height;
  engine_ = std::make_unique<Engine>(config);

  // Systems run in the order added: input first, the settings store before rendering.
  input_ = &engine_->add_system(std::make_unique<Input>());
  std::unique_ptr<SettingsStore> store =
      SettingsStore::open(SettingsStore::data_dir(options.data_dir) / SettingsStore::kFileName);
  if (platform_) platform_->install(*engine_);
  engine_->add_system(std::make_unique<SettingsSystem>(std::move(store)));
  content::install_content(*engine_);
}

Driver::~Driver() { shutdown(); }

SettingsStore& Driver::settings() { return engine_->system<SettingsSystem>()->store(); }

bool Driver::load(const std::string& scene) { return engine_->load_scene(scene); }

bool Driver::frame() {
  double dt = 1.0 / 60.0;
  if (platform_) {
    if (!platform_->poll(*engine_, *input_)) return false;
    dt = platform_->frame_time();
  }
  if (before_frame_) before_frame_();
  engine_->step_frame(dt);
  if (platform_) platform_->present(*engine_);
  std::vector<std::function<void()>> releases;
  releases.swap(pending_release_);
  for (auto& r : releases) r();
  return true;
}

void Driver::release_after_next_frame(std::function<void()> release) { pending_release_.push_back(std::move(release)); }

void Driver::shutdown() {
  if (engine_) engine_->shutdown();
}

}  // namespace bb::app
