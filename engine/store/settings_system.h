#pragma once
// The settings store as an engine system: behaviours reach it through
// `engine().system<SettingsSystem>()->store()`. It flushes dirty values at every scene reload,
// at most once a second of wall-clock time (checked at the end of each frame), and at exit. The
// reload's flush is written beside the teardown and the build of the scene and is finished by
// the end of the load, before the new scene's first frame.

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/system.h"
#include "engine/store/settings_store.h"

namespace bb {

class SettingsSystem : public System {
 public:
  /// Seconds on a monotonic clock.
  using Clock = std::function<double()>;

  /// The timed flush counts seconds of `clock`: the steady clock unless a test hands in its own.
  /// Not the engine's real time, which a headless run advances by whole frames: the second
  /// bounds the progress a crash can lose and how often the disk is woken, both wall-clock
  /// matters.
  explicit SettingsSystem(std::unique_ptr<SettingsStore> store, Clock clock = steady_seconds)
      : store_(std::move(store)), clock_(std::move(clock)) {}

  SettingsStore& store() { return *store_; }

  void frame_end(Engine&) override { store_->flush_if_due(clock_()); }
  void before_reload(Engine&) override { store_->start_flush(); }
  void after_load(Engine&) override { store_->finish_flush(); }
  void shutdown(Engine&) override { store_->flush(); }

  static double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

 private:
  std::unique_ptr<SettingsStore> store_;
  Clock clock_;
};

}  // namespace bb
