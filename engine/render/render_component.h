#pragma once
// The base of every rendering component: it is listed with the engine's RenderSystem while it is
// active and enabled, and leaves the list when it is switched off, deactivated or destroyed. With no
// RenderSystem in the engine it stays inert. A copy (template instances) copies settings only.

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/drawn_pose.h"
#include "engine/render/render_system.h"

namespace bb {

template <class D>
class RenderComponentOf : public ComponentOf<D> {
 public:
  RenderComponentOf() = default;
  RenderComponentOf(const RenderComponentOf& o) : ComponentOf<D>(o) {}

  /// The system drawing this component while it is active and enabled, else nullptr.
  RenderSystem* render_system() const { return system_; }
  /// The world pose the last drawn frame showed (between the rules' last two states).
  const Pose& drawn_pose() const { return drawn_.drawn; }
  DrawnState& drawn_state() { return drawn_; }
  const DrawnState& drawn_state() const { return drawn_; }

 protected:
  void on_activity_changed(bool now_active) override {
    if (now_active) join();
    else leave();
  }
  void on_detach() override { leave(); }
  /// Hooks for the component itself, right after joining and right before leaving.
  virtual void joined() {}
  virtual void leaving() {}

 private:
  void join() {
    if (system_) return;
    system_ = this->engine().template system<RenderSystem>();
    if (!system_) return;
    system_->join(static_cast<D&>(*this));
    joined();
  }
  void leave() {
    if (!system_) return;
    leaving();
    system_->leave(static_cast<D&>(*this));
    system_ = nullptr;
  }

  RenderSystem* system_ = nullptr;
  DrawnState drawn_;
};

}  // namespace bb
