#pragma once
// ModalDim: a full-screen shade under the screens that open over the menu. Its image shows while
// any other child of its parent (a screen such as "Settings Screen") is active, so what lies
// under an open screen, the menu's title among it, reads as behind it. It takes no presses.

#include "engine/core/behaviour.h"

namespace bb::content {

class ModalDim : public BehaviourOf<ModalDim> {
 public:
  void on_frame() override;
};

}  // namespace bb::content
