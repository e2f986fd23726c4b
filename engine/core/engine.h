#pragma once
// The engine: time, the random generator, the live scene, resources and the platform systems,
// and the one frame function that desktop and headless runs share.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/system.h"
#include "engine/core/time.h"

namespace bb {

struct EngineConfig {
  uint64_t seed = 1;
  bool headless = true;
  int screen_width = 1280;   ///< pixels
  int screen_height = 720;   ///< pixels
};

using SceneBuilder = std::function<void(Scene&)>;

/// A small number per type asked of Engine::system, handed out on first use.
std::size_t next_system_slot();
template <class T>
std::size_t system_slot() {
  static const std::size_t slot = next_system_slot();
  return slot;
}

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return config_; }
  Time& time() { return time_; }
  /// The game's generator: every draw that can change what the rules do.
  Random& random() { return random_; }
  /// The looks' generator, from the same seed: draws that only change what is seen (scenery
  /// placed and coloured at random), so adding or removing scenery never shifts the game's draws.
  Random& looks_random() { return looks_random_; }
  /// Reseeds both generators as a new engine with this seed would have them.
  void reseed(uint64_t seed);
  Scene& scene() { return *scene_; }
  Resources& resources() { return *resources_; }

  /// Screen size in pixels (the window's drawable size, or 1280x720 headless).
  int screen_width() const { return screen_w_; }
  int screen_height() const { return screen_h_; }
  void set_screen_size(int w, int h);

  /// Adds a platform system; the engine owns it. Systems run in the order they were added.
  template <class T>
  T& add_system(std::unique_ptr<T> s) {
    T& ref = *s;
    systems_.push_back(std::move(s));
    found_.clear();  // a looked-for type may now be there
    return ref;
  }
  /// The system of type T (exact type first, then any system deriving from T), or nullptr.
  /// Each type is looked for once; later calls read the answer by the type's slot number.
  template <class T>
  T* system() const {
    const std::size_t k = system_slot<T>();
    if (k < found_.size() && found_[k].known) [[likely]]
      return static_cast<T*>(found_[k].system);
    return look_for_system<T>(k);
  }

  void register_scene(std::string name, SceneBuilder builder);
  bool has_scene(std::string_view name) const;
  /// Loads a scene now (between frames): every creation handler, then every scene-start
  /// handler. Objects kept across reloads stay. Returns false for an unknown name.
  bool load_scene(std::string_view name);
  /// Reloads the current scene at the end of this frame.
  void reload_scene() { reload_requested_ = true; }
  bool reload_pending() const { return reload_requested_; }
  /// Loads the scene `name` at the end of this frame, where a reload would happen (a later call
  /// in the same frame wins; a reload asked for in the same frame loads that scene instead).
  /// An unknown name logs one line and changes nothing.
  void switch_scene(std::string_view name);
  const std::string& scene_name() const { return scene_name_; }

  /// Runs one frame of `real_dt` real seconds (clamped to 0.1 s) and draws its state: the rules'
  /// frame, then the drawn frame. See docs/engine.md.
  void step_frame(double real_dt);
  /// The rules' frame alone (phases 0 to 6): `real_dt` real seconds, clamped to 0.1 s.
  void step_rules(double real_dt);
  /// A drawn frame (phase 7), `real_dt` real seconds after the last one, at `fraction` of the way
  /// from the rules' previous state to their newest (FramePacer decides both).
  void draw(double real_dt, float fraction);
  /// Tells every system the program is ending (flushes, closes devices).
  void shutdown();

  /// A handler threw something other than a missing-object stop: logged and counted.
  void report_error(std::string_view what);
  int error_count() const { return errors_; }

 private:
  void do_reload();

  EngineConfig config_;
  Time time_;
  Random random_;
  Random looks_random_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Resources> resources_;
  std::vector<std::unique_ptr<System>> systems_;
  struct Found {
    void* system = nullptr;  // the T* itself, so any base of a system can be looked for
    bool known = false;
  };
  mutable std::vector<Found> found_;  // by system_slot<T>()

  // The first look for T, out of line so that the read above stays a few instructions.
  template <class T>
  [[gnu::noinline]] T* look_for_system(std::size_t k) const {
    T* t = nullptr;
    for (const auto& s : systems_)
      if (typeid(*s) == typeid(T)) {
        t = static_cast<T*>(s.get());
        break;
      }
    if (!t)
      for (const auto& s : systems_)
        if ((t = dynamic_cast<T*>(s.get()))) break;
    if (found_.size() <= k) found_.resize(k + 1);
    found_[k] = {t, true};
    return t;
  }
  std::unordered_map<std::string, SceneBuilder> scenes_;
  std::string scene_name_;
  bool reload_requested_ = false;
  std::string next_scene_;  // set by switch_scene: the scene the end of this frame loads
  double accumulator_ = 0;
  float rules_scale_ = 1;  // the time scale the last rules' frame ran at
  int screen_w_;
  int screen_h_;
  int errors_ = 0;
  bool shut_down_ = false;
};

}  // namespace bb
