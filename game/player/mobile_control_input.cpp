#include "game/player/mobile_control_input.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/player/player_movement.h"

namespace bb::game {

namespace {

// Every active body tagged "Player" that carries the character's motion (the UFO carrying the
// player is tagged so too, and is skipped).
template <class Fn>
void on_every_body(Scene& scene, Fn&& act) {
  for (Object* body : scene.find_all_by_tag("Player"))
    if (PlayerMovement* m = body->get<PlayerMovement>()) act(*m);
}

}  // namespace

void MobileControlInput::on_frame() {
  if (!scene().get(ctrl)) return;
  Input& in = require(engine().system<Input>());
  if (in.zone_tap(ZONE_GRAVITY)) on_every_body(scene(), [](PlayerMovement& m) { m.gravity(); });
  if (in.zone_press_began(ZONE_SPECIAL)) on_every_body(scene(), [](PlayerMovement& m) { m.StartDrop(); });
  if (in.zone_tap(ZONE_DROP)) on_every_body(scene(), [](PlayerMovement& m) { m.StartDrop(); });
  if (in.zone_held(ZONE_BOOST)) on_every_body(scene(), [](PlayerMovement& m) { m.boost = true; });
  if (in.zone_press_began(ZONE_PAUSE)) in.simulate_key_press("escape");
}

}  // namespace bb::game
