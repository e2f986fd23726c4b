#include "game/run/finish_dist.h"

#include <cmath>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

void FinishDist::on_enable() { once = true; }

void FinishDist::on_frame() {
  if (settings(*this).get_int(keys::GameOver) != 0) return;
  const float player = require(find("Player")).position().x;
  const float line = require(find("FinishLine")).position().x;
  const float distance = std::fabs(player - line);
  if (once) {
    DistanceStart = distance;
    once = false;
  }
  Distance = distance;
  // Empty until the first unit of the gap is closed, full at the line.
  require(object().get<Image>()).set_fill_amount(1 - Distance / (DistanceStart - 1));
}

}  // namespace bb::game
