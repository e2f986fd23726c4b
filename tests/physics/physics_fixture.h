#pragma once
// Fixtures for the physics component tests: an engine with a PhysicsSystem stepped one fixed
// step per frame, and a behaviour that records the touches its object receives.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/components.h"

namespace bb::test {

using Log = std::vector<std::string>;

/// Appends "<object>:contact:<other>" or "<object>:trigger:<other>" for every touch.
class Toucher : public BehaviourOf<Toucher> {
 public:
  explicit Toucher(Log* log) : log_(log) {}
  void on_contact(const Contact& c) override { put("contact", c); }
  void on_trigger(const Contact& c) override { put("trigger", c); }
  Contact last{};

 private:
  void put(const char* what, const Contact& c) {
    last = c;
    log_->push_back(object().name() + ":" + what + ":" + c.other->name());
  }
  Log* log_;
};

/// An engine with a PhysicsSystem, whose scene "test" is built by `build`.
struct PhysicsWorld {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  PhysicsSystem& physics = engine->add_system(std::make_unique<PhysicsSystem>());

  explicit PhysicsWorld(SceneBuilder build) {
    engine->register_scene("test", std::move(build));
    engine->load_scene("test");
  }
  Scene& scene() { return engine->scene(); }
  /// Frames of 0.02 s: one fixed step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine->step_frame(Time::kFixedStep);
  }
};

inline int count(const Log& log, const std::string& line) {
  return static_cast<int>(std::count(log.begin(), log.end(), line));
}

}  // namespace bb::test
