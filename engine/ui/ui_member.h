#pragma once
// The base of interface components that the interface system keeps a list of (canvases, touch-zone
// controls): they join the system while active and enabled in the live scene and leave it when
// they stop being so, are detached, or are destroyed. Without a UiSystem they stay out.

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace bb {

template <class Self>
class UiMemberOf : public ComponentOf<Self> {
 public:
  UiMemberOf() = default;
  UiMemberOf(const UiMemberOf& o) : ComponentOf<Self>(o) {}  // a copy has not joined anything
  ~UiMemberOf() override { leave(); }

 protected:
  void on_detach() override { leave(); }
  void on_activity_changed(bool now_active) override {
    if (!now_active) return leave();
    if (auto* ui = this->engine().template system<UiSystem>()) ui->join(self());
  }

 private:
  friend class UiSystem;
  Self& self() { return static_cast<Self&>(*this); }
  void leave() {
    if (system_) system_->leave(self());
  }
  UiSystem* system_ = nullptr;  // the system it has joined, while active
};

}  // namespace bb
