/*
 * Opens the space scene for a test and turns world points into pointer input. Presses, moves and
 * releases are queued in screen pixels, so a test has to run a frame before it sees their effect.
 */
#include "tests/game_space/space_fixture.h"

#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera_component.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_pick.h"

namespace bb::test {

SpaceGame::SpaceGame(const Saved& saved, uint64_t seed) : Game(saved, seed) {
  // The callback holds this fixture's address, so the fixture must stay in place while the engine
  // uses it.
  engine().system<UiSystem>()->set_world_picker([this](Vec2 p) { return world_object_at(engine(), p); });
  engine().load_scene("space");
}

Vec2 SpaceGame::screen_of(Vec3 world) {
  const Vec3 s = Camera::main(engine().scene())->world_to_screen_point(world);
  return {s.x, s.y};
}

void SpaceGame::press(Vec3 world) { input().queue_pointer(true, screen_of(world)); }
void SpaceGame::move(Vec3 world) { input().queue_pointer_move(screen_of(world)); }
void SpaceGame::release(Vec3 world) { input().queue_pointer(false, screen_of(world)); }

std::vector<Object*> SpaceGame::balls() { return engine().scene().find_all_by_tag("Ball"); }

void SpaceGame::hold_balls() {
  for (Object* b : balls()) b->get<Rigidbody2D>()->set_velocity({});
}

Object& SpaceGame::place_ball(std::size_t i, Vec3 at) {
  // The index counts the balls active now, so it shifts once one is destroyed; past the end, at()
  // throws.
  Object& b = *balls().at(i);
  b.set_position(at);
  b.get<Rigidbody2D>()->set_velocity({});
  return b;
}

void SpaceGame::no_spikes() {
  if (Object* s = find("SpawnSpikes")) s->set_active(false);
}

bool SpaceGame::over() { return find("Retry Panel") != nullptr; }

}  // namespace bb::test
