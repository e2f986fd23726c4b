#include "app/driver.h"

#include <chrono>
#include <cstdlib>

#include "content/game/install.h"
#include "engine/ads/ad_system.h"
#include "engine/ads/desktop_network.h"
#include "engine/ads/null_network.h"
#include "engine/core/log.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/open_audio_device.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_pick.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/store/settings_system.h"

namespace bb::app {

namespace {

// The shipped ad configuration: in the asset folder (BB_ASSET_DIR in the environment overrides it).
std::string ads_defaults() {
  const char* env = std::getenv("BB_ASSET_DIR");
  return std::string(env && *env ? env : BB_ASSET_DIR) + "/ads.conf";
}

// Ads: the desktop stand-in network in a window, the headless one otherwise. Music ducks while an
// ad covers the game.
void add_ads(Engine& engine, const Options& options, bool windowed) {
  std::string message;
  AdConfig config = load_ad_config(ads_defaults(), options.ads_config, message);
  if (!message.empty()) debug_log(message);
  std::unique_ptr<AdNetwork> network;
  if (windowed) network = std::make_unique<DesktopAdNetwork>(config, options.seed);
  else network = std::make_unique<NullAdNetwork>(config.reward_amount, config.reward_type);
  AdSystem& ads = engine.add_system(std::make_unique<AdSystem>(std::move(network), std::move(config)));
  ads.set_cover_changed([&engine](bool covered) {
    if (auto* audio = engine.system<AudioSystem>()) audio->set_master_gain(covered ? 0.25f : 1.0f);
  });
}

}  // namespace

Driver::Driver(const Options& options, std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {
  EngineConfig config;
  config.seed = options.seed;
  config.headless = platform_ == nullptr;
  config.screen_width = options.width;
  config.screen_height = options.height;
  engine_ = std::make_unique<Engine>(config);
  frame_rate_ = platform_ ? platform_->frame_rate() : (options.frame_rate > 0 ? options.frame_rate : 60);

  // Systems run in the order added: input, then the interface (it reads this frame's pointer),
  // physics, sound and drawing (the window's when there is one, else their headless forms), and
  // the settings store last, so its timed flush sees the whole frame's writes.
  input_ = &engine_->add_system(std::make_unique<Input>());
  // Ads come between input and the interface: a shown ad takes the frame's input first.
  add_ads(*engine_, options, platform_ != nullptr);
  UiSystem& ui = engine_->add_system(std::make_unique<UiSystem>(*engine_));
  engine_->add_system(std::make_unique<PhysicsSystem>());
  if (platform_) platform_->install(*engine_);
  if (!engine_->system<AudioSystem>())
    engine_->add_system(std::make_unique<AudioSystem>(open_audio_device(platform_ == nullptr)));
  if (!engine_->system<RenderSystem>())
    engine_->add_system(std::make_unique<RenderSystem>(std::make_unique<NullRenderer>()))
        .set_build_frames(false);
  engine_->system<RenderSystem>()->add_overlay_source(
      [&ui](std::vector<OverlayItem>& out) { ui.build_overlay(out); });
  engine_->system<RenderSystem>()->add_overlay_source([this](std::vector<OverlayItem>& out) {
    const Vec2 screen{static_cast<float>(engine_->screen_width()), static_cast<float>(engine_->screen_height())};
    engine_->system<AdSystem>()->build_overlay(out, screen);
  });
  // A press that no interface object catches goes to the collider under it, seen through the
  // main camera (3D first, triggers included; then 2D).
  ui.set_world_picker([this](Vec2 screen) { return world_object_at(*engine_, screen); });
  std::unique_ptr<SettingsStore> store =
      SettingsStore::open(SettingsStore::data_dir(options.data_dir) / SettingsStore::kFileName);
  engine_->add_system(std::make_unique<SettingsSystem>(std::move(store)));
  content::install_content(*engine_);
  if (options.frame_log) {
    std::string error;
    log_ = FrameLog::open(*options.frame_log, error);
    if (!log_) debug_log("frame log: " + error);
  }
}

Driver::~Driver() { shutdown(); }

SettingsStore& Driver::settings() { return engine_->system<SettingsSystem>()->store(); }

bool Driver::load(const std::string& scene) { return engine_->load_scene(scene); }

namespace {
double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

bool Driver::frame() {
  const double start = log_ ? now_seconds() : 0;
  const double cpu_start = log_ ? thread_cpu_seconds() : 0;
  double dt = 1.0 / frame_rate_;
  if (platform_) {
    if (!platform_->poll(*engine_, *input_)) return false;
    dt = platform_->frame_time();
  }
  // Queued input waits in Input for the next frame of the rules.
  // (The lists trade buffers with their scratch twins, so a steady run allocates none.)
  running_.swap(pending_input_);
  for (auto& f : running_) f();
  running_.clear();
  const FramePacer::Draw d = pacer_.next(dt);
  ran_rules_ = d.run_rules;
  if (d.run_rules) {
    if (before_frame_) before_frame_();
    engine_->step_rules(d.rules_dt);
  }
  const double rules_end = log_ ? now_seconds() : 0;
  // Builds the picture and draws it, or hands it to the render thread (which shows it).
  engine_->draw(dt, d.fraction);
  if (log_) {
    const double end = now_seconds();
    const RenderSystem* rs = engine_->system<RenderSystem>();
    const double build = rs ? rs->last_build_seconds() : 0;
    FrameTimes t;
    t.frame = engine_->time().draw_count;
    t.rules = d.run_rules;
    t.build_ms = build * 1e3;
    t.engine_ms = (rules_end - start + build) * 1e3;
    t.render_ms = (end - rules_end - build) * 1e3;
    t.wait_ms = rs ? rs->last_wait_seconds() * 1e3 : 0;
    t.frame_ms = (end - start) * 1e3;  // until shown, once the draw is known (log_drawn)
    t.cpu_ms = (thread_cpu_seconds() - cpu_start) * 1e3;
    t.interval_ms = last_start_ < 0 ? 0 : (start - last_start_) * 1e3;
    t.start = start;
    last_start_ = start;
    log_drawn(false);  // the previous frame, drawn by now
    undrawn_ = t;
    log_drawn(false);  // this one, when drawn here
  }
  if (platform_) platform_->pace();
  if (d.run_rules) {
    running_.swap(pending_release_);
    for (auto& r : running_) r();
    running_.clear();
  }
  return true;
}

void Driver::log_drawn(bool wait) {
  if (!log_ || !undrawn_) return;
  const RenderSystem* rs = engine_->system<RenderSystem>();
  if (rs && wait) rs->wait_drawn();
  const RenderSystem::DrawReport* r = rs ? rs->drawn_report(undrawn_->frame) : nullptr;
  if (!r && !wait && rs && rs->has_render_thread()) return;  // still being drawn
  if (r) {
    undrawn_->draw_ms = r->seconds * 1e3;
    undrawn_->render_cpu_ms = r->cpu_seconds * 1e3;
    undrawn_->draws = r->draw_calls;
    undrawn_->uploads = r->uploads;
    // The frame's own work: the main thread's until the hand-over, then its draw (not the wait for
    // the previous frame's, which overlapped this frame's start).
    undrawn_->frame_ms = (r->shown_at - undrawn_->start) * 1e3 - undrawn_->wait_ms;
  }
  log_->add(*undrawn_);
  undrawn_.reset();
}

void Driver::release_after_next_frame(std::function<void()> release) { pending_release_.push_back(std::move(release)); }

void Driver::shutdown() {
  log_drawn(true);
  if (engine_) engine_->shutdown();
}

}  // namespace bb::app
