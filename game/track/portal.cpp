/*
 * Plays one of two parts, chosen by the object's name: a ring destroys the "Cubes" that enter it,
 * a button shuts down the electric band. A press sets `pressed`, which lets on_frame lower the
 * band's end from then on, while LazerOff runs beside it and ends by disabling the collider.
 */
#include "game/track/portal.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "game/player/scene_assets.h"

namespace bb::game {

namespace {

constexpr float kBandEndY = -1.0f;  // where the band's end goes once the button is pressed
constexpr float kBandRate = 3.5f;   // interpolation rate toward it, per second
constexpr float kOffDelay = 1.0f;   // the band hurts this long after the press

}  // namespace

void portal::on_trigger(const Contact& contact) {
  const std::string& own = object().name();
  Object& other = *contact.other;
  if (own == "Portal" || own == "Portal(Clone)") {
    if (other.tag() == "Cubes") scene().destroy(other);
  } else if (own == "Portal 1" && other.name() == "Player") {
    pressed = true;
    start_sequence("LazerOff", LazerOff());
  }
}

void portal::on_frame() {
  if (!pressed) return;
  Object& target = require(electricity().child("Target"));
  const Vec3 p = target.position();
  // Starts from the current position each frame, so the steps shrink as the gap to y = -1 closes.
  target.set_position(lerp(p, Vec3{p.x, kBandEndY, p.z}, factor(kBandRate * time().frame_delta)));
}

Sequence portal::LazerOff() {
  require(object().child("PortalBtn")).set_active(false);
  require(object().child("PortalBtnON")).set_active(true);
  play_once(*this, "Portal");
  make_copy(scene(), "ExplodeFx", object().position(), object().rotation());
  co_await wait(kOffDelay);
  require(electricity().get<BoxCollider>()).set_enabled(false);
}

// Climbs to the parent first, so the button must hang beside "Electricity".
Object& portal::electricity() { return require(require(object().parent()).child("Electricity")); }

}  // namespace bb::game
