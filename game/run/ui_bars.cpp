/*
 * Moves the bar's fill toward full each frame until the run is over, at a rate set by the shown
 * skin's special.
 */
#include "game/run/ui_bars.h"

#include <algorithm>

#include "engine/core/errors.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"
#include "game/skins/tex_anim_handler.h"

namespace bb::game {

namespace {
constexpr size_t kEyePower = 2;
constexpr size_t kUfoPower = 4;
}  // namespace

void UIBars::on_frame() {
  if (settings(*this).get_int(keys::GameOver) != 0) return;
  const TexAnimHandler& skin = require(skin_.get(scene()));
  const float rate = skin.Powers[kEyePower] || skin.Powers[kUfoPower] ? kSlowRate : kRate;
  Image& bar = require(object().get<Image>());
  const float fill = bar.fill_amount();
  // At 0.3 and a 0.1 s frame, a half-full bar goes to 0.515. The cap at 1 keeps a very long frame
  // from overshooting full.
  bar.set_fill_amount(fill + (1 - fill) * std::min(1.0f, rate * time().delta()));
}

}  // namespace bb::game
