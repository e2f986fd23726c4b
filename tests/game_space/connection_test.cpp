// Aiming, connecting and merging balls in the scene "space", through the pointer.
#include <gtest/gtest.h>

#include "game/space/end_mouse_position.h"
#include "tests/game_space/space_fixture.h"

namespace bb::test {
namespace {

TEST(SpaceConnection, DebugMerge) {
  SpaceGame g;
  g.frames(1);
  Object& a = g.place_ball(0, {-2, 0, 0});
  Object& b = g.place_ball(1, {2, 0, 0});
  g.place_ball(2, {6, 3, 0});
  g.seconds(0.5);
  g.press(a.position());
  g.frames(1);
  g.move(b.position());
  g.frames(2);
  EXPECT_EQ(g.get("Score"), 1);
  for (int i = 0; i < 60; ++i) {
    g.frames(1);
    Object* o = g.find("BallOther");
    printf("%d other=%s a=%.2f,%.2f conn=%d conned=%d\n", i, o ? "y" : "n", a.position().x, a.position().y,
           g.get("Connecting"), g.get("Connected"));
    if (!o) break;
  }
  g.release({0, 0, 0});
  g.seconds(0.6);
  auto bs = g.balls();
  printf("balls %zu\n", bs.size());
  for (Object* x : bs) printf("  %s %.2f,%.2f det=%s\n", x->name().c_str(), x->position().x, x->position().y, x->child("BallCollider")->tag().c_str());
  Object& c = *bs.back();
  g.place_ball(0, {-2, 0, 0});
  g.place_ball(bs.size() - 1, {2, 0, 0});
  g.press(a.position());
  g.frames(1);
  printf("line %d static %d\n", a.child("Line Renderer")->active(), game::EndMousePosition::Connecting ? 1 : 0);
  g.move(c.position());
  g.frames(1);
  Object* ep = a.child("Line Renderer")->child("EndPoint");
  printf("line %d ep %.2f,%.2f c %.2f,%.2f\n", a.child("Line Renderer")->active(), ep->position().x, ep->position().y, c.position().x, c.position().y);
  g.frames(1);
  EXPECT_EQ(g.get("Score"), 2);
  for (int i = 0; i < 60; ++i) {
    g.frames(1);
    Object* o = g.find("BallOther");
    if (i % 5 == 0) printf("%d other=%s a=%.2f,%.2f c=%.2f,%.2f conn=%d conned=%d\n", i, o ? "y" : "n", a.position().x, a.position().y, c.position().x, c.position().y,
           g.get("Connecting"), g.get("Connected"));
    if (!o) break;
  }
}

}  // namespace
}  // namespace bb::test
