#pragma once
// The settings store as an engine system: behaviours reach it through
// `engine().system<SettingsSystem>()->store()`. It flushes dirty values at every scene reload,
// at most once a second of real time (checked at the end of each frame), and at exit. The
// reload's flush is written beside the teardown and the build of the scene and is finished by
// the end of the load, before the new scene's first frame.

#include <memory>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/system.h"
#include "engine/store/settings_store.h"

namespace bb {

class SettingsSystem : public System {
 public:
  explicit SettingsSystem(std::unique_ptr<SettingsStore> store) : store_(std::move(store)) {}

  SettingsStore& store() { return *store_; }

  void frame_end(Engine& engine) override { store_->flush_if_due(engine.time().real_time); }
  void before_reload(Engine&) override { store_->start_flush(); }
  void after_load(Engine&) override { store_->finish_flush(); }
  void shutdown(Engine&) override { store_->flush(); }

 private:
  std::unique_ptr<SettingsStore> store_;
};

}  // namespace bb
