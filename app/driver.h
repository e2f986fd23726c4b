#pragma once
// The running game: the engine with its platform systems and the scene content, driven one frame
// at a time by the desktop loop, the headless runner, automation scripts and the autopilot.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_log.h"
#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/core/frame_pacer.h"
#include "engine/input/input.h"
#include "engine/store/settings_store.h"

namespace bb::app {

class Platform;

class Driver {
 public:
  /// Builds the engine. `platform` is the desktop window, or nullptr for a headless run.
  Driver(const Options& options, std::unique_ptr<Platform> platform);
  ~Driver();

  Engine& engine() { return *engine_; }
  Input& input() { return *input_; }
  SettingsStore& settings();
  bool windowed() const { return platform_ != nullptr; }
  Platform* platform() { return platform_.get(); }

  /// Loads a scene by name; false when there is none.
  bool load(const std::string& scene);
  /// Runs one drawn frame: 1/frame_rate() s headless, the measured (capped) time in a window,
  /// running a frame of the rules first when the picture needs a newer state (docs/engine.md,
  /// "Drawn frames"). Returns false when the window was closed.
  bool frame();
  /// Drawn frames a second (60 unless --frame-rate or the window chose another).
  int frame_rate() const { return frame_rate_; }
  /// Whether the last frame() ran a frame of the rules.
  bool ran_rules() const { return ran_rules_; }
  /// Runs `feed` (which queues input events) in the next frame, after the window's own events, so
  /// that a scripted pointer press lands where the script says even while a real mouse moves.
  void queue_input(std::function<void()> feed) { pending_input_.push_back(std::move(feed)); }
  /// Releases a key or virtual button after the next frame of the rules (the second half of a "tap").
  void release_after_next_frame(std::function<void()> release);
  /// Called before every frame of the rules (the autopilot reads the scene here and presses its inputs).
  void set_before_frame(std::function<void()> hook) { before_frame_ = std::move(hook); }
  /// Flushes the settings store and tells every system the program ends.
  void shutdown();

 private:
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Platform> platform_;
  Input* input_ = nullptr;
  std::vector<std::function<void()>> pending_release_;
  std::vector<std::function<void()>> pending_input_;
  std::vector<std::function<void()>> running_;  // the list being run (a feed may queue more)
  std::function<void()> before_frame_;
  FramePacer pacer_;
  int frame_rate_ = 60;
  bool ran_rules_ = false;
  /// Writes the frame log's line of the frame waiting for its draw, once that is drawn
  /// (`wait`: waits for it).
  void log_drawn(bool wait);

  std::unique_ptr<FrameLog> log_;
  std::optional<FrameTimes> undrawn_;  // the main thread's times of a frame still being drawn
  double last_start_ = -1;  // seconds on the steady clock, for the log's intervals
};

/// What a windowed run adds: the window, its events and the frame pacing.
class Platform {
 public:
  virtual ~Platform() = default;
  /// Adds the platform's systems (renderer, audio device) to the engine; the render system shows
  /// each drawn frame in the window itself.
  virtual void install(Engine& engine) = 0;
  /// Feeds window events to input; false when the window was closed.
  virtual bool poll(Engine& engine, Input& input) = 0;
  /// Seconds since the last call (real time).
  virtual double frame_time() = 0;
  /// Drawn frames a second the window paces itself to.
  virtual int frame_rate() const = 0;
  /// Waits so that frames run at most frame_rate() times a second.
  virtual void pace() = 0;
  /// Saves the last frame as PNG; false with a message when it cannot.
  virtual bool screenshot(Engine& engine, const std::string& path, std::string& error) = 0;
};

}  // namespace bb::app
