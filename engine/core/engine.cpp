#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/frame_trace.h"
#include "engine/core/log.h"

namespace bb {

std::size_t next_system_slot() {
  static std::size_t next = 0;
  return next++;
}

namespace {

// Sets the looks' sequence apart from the game's for the same seed.
constexpr uint64_t kLooksSeedSalt = 0xC2B2AE3D27D4EB4Full;

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(config),
      random_(config.seed),
      looks_random_(config.seed ^ kLooksSeedSalt),
      scene_(std::make_unique<Scene>(*this, true)),
      resources_(std::make_unique<Resources>(*this)),
      screen_w_(config.screen_width),
      screen_h_(config.screen_height) {}

Engine::~Engine() {
  shutdown();
  // The scene goes before the systems, so components can still detach from them.
  scene_.reset();
  resources_.reset();
  systems_.clear();
}

void Engine::reseed(uint64_t seed) {
  random_.reseed(seed);
  looks_random_.reseed(seed ^ kLooksSeedSalt);
}

void Engine::set_screen_size(int w, int h) {
  screen_w_ = std::max(1, w);
  screen_h_ = std::max(1, h);
}

void Engine::register_scene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Engine::has_scene(std::string_view name) const { return scenes_.count(std::string(name)) != 0; }

bool Engine::load_scene(std::string_view name) {
  auto it = scenes_.find(std::string(name));
  if (it == scenes_.end()) return false;
  if (!scene_name_.empty()) {
    for (auto& s : systems_) s->before_reload(*this);
    scene_->clear_for_reload();
  }
  scene_name_ = it->first;
  scene_->begin_build();
  it->second(*scene_);
  scene_->end_build();
  scene_->run_pending_starts();
  accumulator_ = 0;
  time_.step_progress = 0;
  for (auto& s : systems_) s->after_load(*this);
  return true;
}

void Engine::switch_scene(std::string_view name) {
  if (!has_scene(name)) {
    debug_log("switch to an unknown scene \"" + std::string(name) + "\": staying in \"" + scene_name_ + "\"");
    return;
  }
  next_scene_ = std::string(name);
  reload_requested_ = true;
}

void Engine::do_reload() {
  reload_requested_ = false;
  std::string name = next_scene_.empty() ? scene_name_ : next_scene_;
  next_scene_.clear();
  load_scene(name);
}

void Engine::step_frame(double real_dt) {
  step_rules(real_dt);
  draw(real_dt, 1.0f);
}

void Engine::step_rules(double real_dt) {
  // 0. Time: clamp the real frame so a stall never releases a burst of physics steps.
  real_dt = std::clamp(real_dt, 0.0, static_cast<double>(Time::kMaxFrame));
  time_.unscaled_delta = static_cast<float>(real_dt);
  rules_scale_ = std::max(0.0f, time_.scale);
  time_.frame_delta = static_cast<float>(real_dt * rules_scale_);
  time_.game_time += time_.frame_delta;
  time_.real_time += real_dt;
  ++time_.frame_count;

  // 1. Input (and interface taps).
  frame_trace::enter("input");
  for (auto& s : systems_) frame_trace::in_system(s.get()), s->input_phase(*this);

  // 2. Fixed steps: behaviours' step handlers, the physics step, contact and trigger entries.
  accumulator_ += time_.frame_delta;
  constexpr double step = Time::kFixedStep;
  while (accumulator_ >= step - 1e-9) {
    accumulator_ -= step;
    ++time_.step_count;
    time_.in_fixed_step = true;
    frame_trace::enter("steps");
    scene_->run_pending_starts();
    scene_->dispatch_step();
    frame_trace::enter("physics step");
    for (auto& s : systems_) frame_trace::in_system(s.get()), s->physics_step(*this, Time::kFixedStep);
    time_.in_fixed_step = false;
  }
  time_.step_progress = static_cast<float>(std::clamp(accumulator_ / step, 0.0, 1.0));

  // 3. Frame handlers.
  frame_trace::enter("frame handlers");
  scene_->run_pending_starts();
  scene_->dispatch_frame();

  // 4. Due schedules, then due sequences.
  frame_trace::enter("schedules");
  scene_->tick_schedules(time_.game_time);
  frame_trace::enter("sequences");
  scene_->tick_sequences(time_.game_time);

  // 5. End of frame: destruction, then a requested reload.
  frame_trace::enter("end of frame");
  scene_->end_of_frame(time_.game_time);
  if (reload_requested_) do_reload();

  // 6. Systems' end of frame (audio, settings flush).
  frame_trace::enter("systems' end of frame");
  for (auto& s : systems_) frame_trace::in_system(s.get()), s->frame_end(*this);
  frame_trace::enter("outside a frame");
}

void Engine::draw(double real_dt, float fraction) {
  // 7. Render, between the rules' last two states.
  real_dt = std::clamp(real_dt, 0.0, static_cast<double>(Time::kMaxFrame));
  // Drawn time runs at the scale the rules' last frame ran at, so one draw per rules' frame
  // sees exactly that frame's time.
  time_.draw_delta = static_cast<float>(real_dt * rules_scale_);
  time_.draw_fraction = std::clamp(fraction, 0.0f, 1.0f);
  ++time_.draw_count;
  frame_trace::enter("render");
  for (auto& s : systems_) frame_trace::in_system(s.get()), s->render_phase(*this);
  frame_trace::enter("outside a frame");
}

void Engine::shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  for (auto& s : systems_) s->shutdown(*this);
}

void Engine::report_error(std::string_view what) {
  ++errors_;
  debug_log(what);
}

}  // namespace bb
