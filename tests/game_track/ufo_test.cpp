// The UFO on the real track: its texture loop, the fly-in and boarding, flying by the pointer,
// the finish line and the ejection of a fresh character.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/components.h"
#include "engine/render/mesh_renderer.h"
#include "game/player/player_movement.h"
#include "game/player/ufo_animate.h"
#include "game/run/settings_keys.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

using game::keys::GameOver;

// An endless run with the UFO called as the special does it: the bar emptied and gone, the
// saucer switched on.
Object* call_ufo(Track& t) {
  t.start_endless(false);
  t.seconds(0.5);
  if (Object* bar = t.find("Power Bar")) t.scene().destroy(*bar);
  Object* ufo = t.find_any("UFO Plane");
  ufo->set_active(true);
  return ufo;
}

// Boarded at once: the character's own boarding, as when it touches the saucer.
game::UfoAnimate& boarded(Track& t, Object* ufo) {
  Contact touch;
  touch.other = ufo;
  t.movement()->on_contact(touch);
  t.seconds(1.6);
  return *ufo->get<game::UfoAnimate>();
}

TEST(Ufo, TextureLoopShowsFrameZeroAfterAFiftiethAndChangesEveryFiftieth) {
  Track t;
  Object* ufo = call_ufo(t);
  auto& a = *ufo->get<game::UfoAnimate>();
  ASSERT_EQ(a.Ufo.size(), 7u);
  auto shown = [&] { return ufo->get<MeshRenderer>()->shared_material().texture.get(); };
  const auto* before = shown();
  t.frames(2);  // 0.033 s
  EXPECT_EQ(shown(), before);
  t.frames(2);  // 0.067 s
  EXPECT_EQ(shown(), a.Ufo[0].get());
  t.frames(3);  // 0.117 s
  EXPECT_EQ(shown(), a.Ufo[1].get());
  t.seconds(0.3);  // 0.417 s: round once, frame 0 again from 0.4 s
  EXPECT_EQ(shown(), a.Ufo[0].get());
  a.turn = false;
  t.seconds(0.5);
  const auto* stopped = shown();
  t.seconds(0.2);
  EXPECT_EQ(shown(), stopped) << "the loop ends when turn is false";
}

TEST(Ufo, FliesInTheBeamLiftsTheCharacterAboardAndTheSaucerTakesItsPlace) {
  Track t;
  Object* ufo = call_ufo(t);
  auto& a = *ufo->get<game::UfoAnimate>();
  EXPECT_TRUE(a.enter);
  EXPECT_FALSE(ufo->get<CapsuleCollider>()->enabled());
  t.seconds(1.3);
  EXPECT_FALSE(ufo->get<CapsuleCollider>()->enabled());
  t.seconds(0.15);
  EXPECT_TRUE(ufo->get<CapsuleCollider>()->enabled()) << "on 1.4 s after the call";
  ASSERT_TRUE(t.run_until([&] { return a.teleportSuck; }, 3)) << "the character boards";
  EXPECT_FALSE(a.enter);
  EXPECT_EQ(t.player()->tag(), "Untagged");
  EXPECT_FALSE(t.movement()->enabled());
  t.seconds(1.6);
  EXPECT_EQ(ufo->tag(), "Player");
  EXPECT_FALSE(a.teleportSuck);
  EXPECT_EQ(ufo->child("UfoTeleport"), nullptr);
  EXPECT_FLOAT_EQ(t.engine().time().scale, 1.5f);
  EXPECT_EQ(t.setting(GameOver), 0);
}

TEST(Ufo, ClimbsWhilePointerHeldAboveTheBottomSixthSinksOnlyAfterTheFirstClimb) {
  Track t;
  Object* ufo = call_ufo(t);
  auto& a = boarded(t, ufo);
  const float y0 = ufo->position().y;
  // Released before any climb: it stays.
  t.seconds(0.5);
  EXPECT_FLOAT_EQ(ufo->position().y, y0);
  // Held in the bottom sixth (720 / 6 = 120 px): nothing.
  t.input().queue_pointer(true, {640, 120});
  t.seconds(0.5);
  EXPECT_FLOAT_EQ(ufo->position().y, y0);
  EXPECT_FALSE(a.StartEngine);
  // Held higher: it climbs to about 2.8 and hovers there.
  t.input().queue_pointer_move({640, 121});
  t.seconds(0.3);
  EXPECT_TRUE(a.StartEngine);
  EXPECT_GT(ufo->position().y, y0);
  t.seconds(3);
  EXPECT_NEAR(ufo->position().y, 2.8f, 0.06f);
  // Let go: it sinks toward 0.25.
  t.input().queue_pointer(false, {640, 121});
  t.seconds(3);
  EXPECT_NEAR(ufo->position().y, 0.25f, 0.1f);
}

TEST(Ufo, FinishLineCompletesTheLevelWithoutAnAd) {
  Track t(1, {{std::string(game::keys::LvlUnlocked), 5}});
  t.find("Main Camera")->call("StartGame", 5);
  t.seconds(0.5);
  Object* ufo = t.find_any("UFO Plane");
  ufo->set_active(true);
  t.frames(1);
  Contact contact;
  contact.other = t.find_any("FinishLine");
  ufo->get<game::UfoAnimate>()->on_trigger(contact);
  t.frames(1);
  EXPECT_EQ(t.setting(GameOver), 1);
  EXPECT_EQ(t.setting(game::keys::LvlUnlocked), 6);
  EXPECT_EQ(t.setting(game::keys::RestartNext), 1);
  EXPECT_EQ(t.find("UFO Plane"), nullptr);
  EXPECT_TRUE(t.find_any("Retry Panel")->active());
}

TEST(Ufo, CrashEjectsAFreshCharacterWithItsColliderOffForAMoment) {
  Track t;
  Object* ufo = call_ufo(t);
  boarded(t, ufo);
  const ObjectId hidden = t.player()->id();
  const ObjectId saucer = ufo->id();
  Object* pyramid = t.place("Piramid3D", {20, 3, 2}, {0, 0, 180});
  Contact contact;
  contact.other = pyramid;
  ufo->get<game::UfoAnimate>()->on_contact(contact);
  t.frames(1);
  EXPECT_EQ(t.scene().get(hidden), nullptr);
  Object* fresh = t.player();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->tag(), "Player");
  EXPECT_NE(fresh->get<game::PlayerMovement>(), nullptr);
  EXPECT_FALSE(fresh->get<BoxCollider>()->enabled());
  EXPECT_FLOAT_EQ(t.engine().time().scale, 0.5f);
  EXPECT_NE(t.find("UfoEnterance(Clone)"), nullptr);
  t.seconds(0.42);
  EXPECT_TRUE(fresh->get<BoxCollider>()->enabled());
  EXPECT_FLOAT_EQ(t.engine().time().scale, 0.75f);
  t.seconds(0.4);
  EXPECT_FLOAT_EQ(t.engine().time().scale, 1);
  EXPECT_NE(t.scene().get(saucer), nullptr);
  t.seconds(1.05);
  EXPECT_EQ(t.scene().get(saucer), nullptr);
  EXPECT_EQ(t.setting(GameOver), 0) << "the run goes on with the fresh character";
}

}  // namespace
}  // namespace bb::test
