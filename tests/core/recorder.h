/*
 * Gives the engine tests a log they can compare as a list of strings, in the order the handlers
 * ran. Every handler goes through one method that prefixes the object's name at the time of the
 * call, and the helpers load a scene and then advance it frame by frame.
 */
#pragma once
// A behaviour that writes "name:handler" into a shared list, and fixture helpers.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/errors.h"

namespace bb::test {

using Log = std::vector<std::string>;

class Recorder : public BehaviourOf<Recorder> {
 public:
  explicit Recorder(Log* log) : log_(log) {}
  void on_create() override { put("create"); }
  void on_enable() override { put("enable"); }
  void on_disable() override { put("disable"); }
  void on_start() override { put("start"); }
  void on_step() override { if (record_steps) put("step"); }
  void on_frame() override { if (record_frames) put("frame"); }
  void on_contact(const Contact&) override { put("contact"); }
  void on_trigger(const Contact&) override { put("trigger"); }
  // Both flags start off, so entries repeated every step or frame stay out of exact log
  // comparisons.
  bool record_frames = false;
  bool record_steps = false;

  void put(const std::string& what) { log_->push_back(object().name() + ":" + what); }

 private:
  // Borrowed: the list must outlive the recorder, and copies of the recorder write to the same
  // one.
  Log* log_;
};

/// An engine with one scene named "test" built by `build`.
inline std::unique_ptr<Engine> make_engine(SceneBuilder build, uint64_t seed = 1) {
  auto e = std::make_unique<Engine>(EngineConfig{.seed = seed});
  e->register_scene("test", std::move(build));
  e->load_scene("test");
  return e;
}

inline void frames(Engine& e, int n, double dt = 1.0 / 60.0) {
  for (int i = 0; i < n; ++i) e.step_frame(dt);
}

}  // namespace bb::test
