// The specials of the skins in a run: shots, eye clones, the beam, the shield, slow motion, the UFO
// call, and the lane pull.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/player/player_movement.h"
#include "game/player/player_power.h"
#include "game/run/gamemanager.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

// A run on an owned skin, the spawner out of the way so nothing on the track ends it.
struct SkinRun {
  explicit SkinRun(int skin) : g(saved(skin)) {
    g.frames(2);
    g.tap("Endless");
    g.find("Spectrum")->set_active(false);
    g.seconds(1.5);  // standing on the first block
  }
  static Saved saved(int skin) {
    Saved s = {{"Tutorial", SettingsStore::Kind::Int, 1, 1}, {"CharacterSelect", SettingsStore::Kind::Int, skin, 0}};
    if (skin > 0) s.push_back({"Skin" + std::to_string(skin), SettingsStore::Kind::Int, 1, 1});
    return s;
  }
  Image& bar() { return *g.find("Power Bar")->get<Image>(); }
  game::gamemanager& manager() { return *g.find("Main Camera")->get<game::gamemanager>(); }
  void special(bool down) { g.input().queue_button("Special", down); }
  /// "Special" down for one frame, up again for the next.
  void press_special() {
    special(true);
    g.frames(1);
    special(false);
  }
  int count(std::string_view name) {
    int n = 0;
    for (Object* o : g.engine().scene().objects())
      if (o && o->active() && o->name() == name) ++n;
    return n;
  }
  bool ready_colour() { return bar().color.g == 1.0f; }
  Game g;
};

TEST(Shots, AShotNeedsMoreThanAFifthOfTheBarAndCostsAThird) {
  SkinRun r(0);
  ASSERT_TRUE(game::PlayerPower::Fire);
  r.g.audio().clear_records();
  const float x = r.g.find("Player")->position().x;
  r.bar().set_fill_amount(0.25f);
  r.press_special();
  EXPECT_EQ(r.count("Shot(Clone)"), 1);
  EXPECT_LT(r.bar().fill_amount(), 0.01f) << "0.25 - 0.32 leaves an empty bar";
  EXPECT_LT(r.g.find("Player")->position().x, x - 0.2f) << "the recoil";
  Object* shot = r.g.find("Shot(Clone)");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->tag(), "Spike");
  const float start = shot->position().x;
  r.g.frames(10);
  EXPECT_GT(shot->position().x, start + 1.0f) << "it flies down the track";
  bool sfx = false, swoosh = false;
  for (const auto& p : r.g.audio().plays()) {
    if (p.one_shot && p.clip == "ShotSfx") sfx = p.volume_scale == 0.8f;
    if (p.one_shot && p.clip == "Swoosh") swoosh = true;
  }
  EXPECT_TRUE(sfx) << "\"ShotSfx\" at 0.8";
  EXPECT_TRUE(swoosh);

  // At 0.2 no shot.
  r.bar().set_fill_amount(0.2f);
  r.press_special();
  r.g.frames(1);
  EXPECT_EQ(r.count("Shot(Clone)"), 1);
}

TEST(Shots, AFullBarFiresNoMoreThanThreeInARow) {
  SkinRun r(0);
  r.bar().set_fill_amount(1);
  // Pressing "Special" in every other frame for half a second: one shot per 0.1 s, a third of the
  // bar each, and the refill does not bring a fourth so soon.
  for (int i = 0; i < 15; ++i) {
    r.press_special();
    r.g.frames(1);
  }
  EXPECT_EQ(r.count("Shot(Clone)"), 3);
}

TEST(EyeClones, FiveClonesNeedMoreThan95PercentAndEmptyTheBar) {
  SkinRun r(2);
  ASSERT_TRUE(game::PlayerPower::Eye);
  r.bar().set_fill_amount(0.95f);
  r.press_special();
  r.g.frames(1);
  EXPECT_EQ(r.count("EyeClone(Clone)"), 0);
  EXPECT_FALSE(r.ready_colour()) << "below 0.99 the eye bar shows spent";

  r.bar().set_fill_amount(0.99f);
  r.press_special();
  EXPECT_EQ(r.count("EyeClone(Clone)"), 5);
  EXPECT_LT(r.bar().fill_amount(), 0.01f);
  r.g.frames(1);
  EXPECT_EQ(r.g.get("Life"), 6) << "the character and five clones";
  for (Object* o : r.g.engine().scene().find_all_by_tag("Player")) EXPECT_NE(o->get<game::PlayerMovement>(), nullptr);
  EXPECT_EQ(r.g.engine().error_count(), 0);
}

TEST(Beam, FiresWhileHeldAndRestsThreeSecondsOnceTheBarReadsLow) {
  SkinRun r(1);
  ASSERT_TRUE(game::PlayerPower::Beam);
  Object& beam = *r.g.find("Beam");
  auto firing = [&] {
    const bool on = beam.get<BoxCollider>()->enabled();
    EXPECT_EQ(beam.get<AudioSource>()->enabled(), on);
    EXPECT_EQ(beam.get<ParticleSystem>()->enabled(), on);
    EXPECT_EQ(beam.child("Target")->active(), on);
    EXPECT_EQ(r.g.find("BeamFx")->get<ParticleSystem>()->emission_enabled(), on);
    return on;
  };
  EXPECT_EQ(beam.tag(), "Spike");
  EXPECT_FALSE(firing());
  r.bar().set_fill_amount(1);
  r.special(true);
  r.g.frames(1);
  EXPECT_TRUE(firing());
  r.g.seconds(2);
  EXPECT_TRUE(firing()) << "the beam itself costs nothing";
  r.special(false);
  r.g.frames(1);
  EXPECT_FALSE(firing()) << "off in the frame it is released";

  r.special(true);
  r.g.frames(1);
  ASSERT_TRUE(firing());
  r.bar().set_fill_amount(0.2f);  // a boost took the bar low
  r.g.frames(1);
  EXPECT_FALSE(firing()) << "off in the frame the bar first reads low";
  EXPECT_FALSE(r.ready_colour());
  for (int i = 0; i < 170; ++i) {  // still held: off for the 3 s rest
    r.g.frames(1);
    ASSERT_FALSE(firing()) << "frame " << i;
  }
  r.g.seconds(0.5);
  EXPECT_TRUE(firing()) << "rested, and the bar has refilled past a quarter";
  EXPECT_TRUE(r.ready_colour());

  // After the run the beam is put away.
  r.g.set("GameOver", 1);
  r.g.frames(1);
  EXPECT_FALSE(beam.active());
}

TEST(Shield, UpWhileHeldAndDownInTheFrameItIsReleased) {
  SkinRun r(6);
  ASSERT_TRUE(game::PlayerPower::Skull);
  Object& shield = *r.g.find("Player")->child("Shield");
  r.bar().set_fill_amount(1);
  r.special(true);
  r.g.frames(1);
  EXPECT_EQ(r.g.get("Shield"), 1);
  EXPECT_TRUE(shield.active());
  const float fill = r.bar().fill_amount();
  r.g.frames(10);
  EXPECT_EQ(r.g.get("Shield"), 1);
  EXPECT_NEAR(fill - r.bar().fill_amount(), 10 * 0.02f, 0.02f) << "0.02 a frame, less the refill";
  EXPECT_GT(shield.get<SpriteRenderer>()->color.a, 0.8f);
  r.special(false);
  r.g.frames(1);
  EXPECT_EQ(r.g.get("Shield"), 0) << "down in the frame it is released";
  const float alpha = shield.get<SpriteRenderer>()->color.a;
  EXPECT_GT(alpha, 0.3f) << "it fades out";
  r.g.frames(30);
  EXPECT_LT(shield.get<SpriteRenderer>()->color.a, 0.05f);
  EXPECT_TRUE(shield.active());

  // Held until the bar reads low: down, and resting 3 s.
  r.special(true);
  r.g.seconds(1.0);
  EXPECT_EQ(r.g.get("Shield"), 0) << "the bar ran below a quarter";
  EXPECT_FALSE(r.manager().refillBeam);
}

TEST(SlowMotion, HalfSpeedWhileHeldPaidByRealTime) {
  SkinRun r(5);
  ASSERT_TRUE(game::PlayerPower::SlowMo);
  EXPECT_TRUE(r.ready_colour());
  r.bar().set_fill_amount(1);
  r.special(true);
  r.g.frames(1);
  EXPECT_EQ(r.g.engine().time().scale, 0.5f);
  const float before = r.bar().fill_amount();
  r.g.frames(60);  // one second of real time
  EXPECT_EQ(r.g.engine().time().scale, 0.5f);
  const float drained = before - r.bar().fill_amount();
  EXPECT_GT(drained, 0.30f);  // 0.35 less the refill over half a second of game time
  EXPECT_LT(drained, 0.36f);
  r.special(false);
  r.g.frames(1);
  EXPECT_EQ(r.g.engine().time().scale, 1.0f);

  // Held until the bar is below 0.1: full speed, spent for 3 s, even while held.
  r.special(true);
  r.g.frames(1);
  r.bar().set_fill_amount(0.05f);
  r.g.frames(1);
  EXPECT_EQ(r.g.engine().time().scale, 1.0f);
  EXPECT_FALSE(r.manager().yieldSlowMo);
  EXPECT_FALSE(r.ready_colour());
  r.g.seconds(2.8);
  EXPECT_EQ(r.g.engine().time().scale, 1.0f);
  EXPECT_FALSE(r.ready_colour());
  r.g.seconds(0.4);
  EXPECT_TRUE(r.manager().yieldSlowMo);
  EXPECT_TRUE(r.ready_colour());
  r.g.frames(1);
  EXPECT_EQ(r.g.engine().time().scale, 0.5f) << "ready again, still held";

  // The pause owns the time scale.
  r.g.input().queue_button("Pause", true);
  r.g.frames(1);
  r.g.input().queue_button("Pause", false);
  r.g.frames(5);
  EXPECT_EQ(r.g.engine().time().scale, 0.0f);
  r.special(false);
  r.g.frames(1);
  EXPECT_EQ(r.g.engine().time().scale, 0.0f);
}

TEST(UfoCall, EmptiesAndRemovesTheBarOnceAndOnlyWithAUfoToCall) {
  SkinRun r(4);
  ASSERT_TRUE(game::PlayerPower::Ufo);
  game::gamemanager& gm = r.manager();
  gm.Ufo = {};  // a scene without a UFO: nothing to call
  r.bar().set_fill_amount(0.8f);
  r.special(true);
  r.g.frames(2);
  ASSERT_NE(r.g.find("Power Bar"), nullptr);
  EXPECT_GT(r.bar().fill_amount(), 0.79f);

  Object& ufo = *r.g.engine().scene().create("UFO Stand-in");
  ufo.set_active(false);
  gm.Ufo = ufo.id();
  r.g.frames(1);
  EXPECT_TRUE(ufo.active());
  EXPECT_EQ(r.g.find("Power Bar"), nullptr);
  ufo.set_active(false);
  r.g.frames(5);
  EXPECT_FALSE(ufo.active()) << "no bar, no second call";
  EXPECT_EQ(r.g.engine().error_count(), 0);
}

TEST(LanePull, BringsTheCharacterBackTowardItsLane) {
  Game g({{"Tutorial", SettingsStore::Kind::Int, 1, 1}});
  g.frames(2);
  Object& player = *g.find("Player");
  player.set_position({-3, player.position().y, player.position().z});
  g.seconds(1);
  EXPECT_NEAR(player.position().x, -3 + 0.72f, 0.05f) << "0.72 units a second, in the menu too";
}

}  // namespace
}  // namespace bb::test
