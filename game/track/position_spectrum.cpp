/*
 * Hangs its object under the camera at start; the one named "Spectrum" also gets a fixed place and
 * size after a short wait.
 */
#include "game/track/position_spectrum.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"

namespace bb::game {

namespace {
constexpr float kSettleSeconds = 0.2f;
constexpr Vec3 kWorkingPlace{0, -3, 10};
constexpr Vec3 kWorkingScale{1.5f, 3, 1};
}  // namespace

void PositionSpectrum::on_start() {
  object().set_parent(&require(find("Camera")), true);
  if (object().name() == "Spectrum") start_sequence("PosAfter", PosAfter());
}

Sequence PositionSpectrum::PosAfter() {
  co_await wait(kSettleSeconds);
  Object& spectrum = require(find("Spectrum"));
  // The position is in world space, so the camera's own place doesn't shift it.
  spectrum.set_position(kWorkingPlace);
  spectrum.set_local_scale(kWorkingScale);
}

}  // namespace bb::game
