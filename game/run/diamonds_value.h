#pragma once
// DiamondsValue: the diamond counter's text shows the balance.

#include "engine/core/behaviour.h"

namespace bb::game {

class DiamondsValue : public BehaviourOf<DiamondsValue> {
 public:
  void on_frame() override;
};

}  // namespace bb::game
