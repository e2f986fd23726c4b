// The main scene's background lives: its layers pulse on the song's beat, the wall scrolls once a
// run starts, the skyline rises tower by tower, and a seeded load lays the same scenery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/main/beat_pulse.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/track/bg_cubes.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

const Saved kNoTutorial = {{"Tutorial", SettingsStore::Kind::Int, 1, 1}};

TEST(BeatPulse, PeaksOnEachBeatOfTheTempoAndFallsBeforeTheNext) {
  const struct {
    double seconds, bpm;
    float low, high;
  } cases[] = {
      {0, 120, 1, 1},         {0.5, 120, 1, 1},      {1.0, 128, 0.0f, 1.1f},  // 128 BPM: 1 s is not a beat
      {0.49, 120, 0, 0.05f},  {0.25, 120, 0.1f, 0.2f}, {60.0 / 140 * 7, 140, 0.999f, 1},
      {0.3, 0, 0, 0},         {-1, 120, 0, 0},
  };
  for (const auto& c : cases) {
    const float e = content::BeatPulse::envelope(c.seconds, c.bpm);
    EXPECT_GE(e, c.low) << c.seconds << " s at " << c.bpm;
    EXPECT_LE(e, c.high) << c.seconds << " s at " << c.bpm;
  }
}

// The emission of a layer each frame for `frames` frames.
std::vector<float> glow_of(Game& g, const char* layer, int frames) {
  std::vector<float> out;
  Material& m = g.find(layer)->get<MeshRenderer>()->material();
  for (int i = 0; i < frames; ++i) {
    g.frames(1);
    out.push_back(m.emission);
  }
  return out;
}

// Frames (from 0) on which the glow jumps up: the beats as the picture shows them.
std::vector<int> rises(const std::vector<float>& glow) {
  std::vector<int> at;
  for (size_t i = 1; i < glow.size(); ++i)
    if (glow[i] > glow[i - 1] + 0.05f) at.push_back(static_cast<int>(i));
  return at;
}

TEST(LivingBackground, LayersPulseOnTheBeatOfTheMenuSongAndOfTheRunsSong) {
  Game g(kNoTutorial);
  // The menu song is 120 BPM: a beat every 30 frames.
  std::vector<int> beats = rises(glow_of(g, "ColorBG", 200));
  ASSERT_GE(beats.size(), 5u);
  for (size_t i = 1; i < beats.size(); ++i) EXPECT_NEAR(beats[i] - beats[i - 1], 30, 1);

  // Level 1 plays "Dub1" at 128 BPM: 28.125 frames a beat.
  g.call("Main Camera", "StartGame", 1);
  g.quiet_run();
  g.frames(10);
  beats = rises(glow_of(g, "BgObj", 300));
  ASSERT_GE(beats.size(), 9u);
  EXPECT_NEAR(static_cast<double>(beats.back() - beats.front()) / static_cast<double>(beats.size() - 1), 28.125, 0.2);

  // Subtle: the pulse adds at most its depth to the layer's own glow.
  const std::vector<float> glow = glow_of(g, "BgObj", 60);
  const auto [lo, hi] = std::minmax_element(glow.begin(), glow.end());
  EXPECT_GT(*hi - *lo, 0.2f);
  EXPECT_LE(*hi - *lo, 0.41f);
}

TEST(LivingBackground, ReducedFlashingSoftensThePulse) {
  Game g({{"Tutorial", SettingsStore::Kind::Int, 1, 1}, {"ReduceFlashing", SettingsStore::Kind::Int, 1, 1}});
  const std::vector<float> glow = glow_of(g, "ColorBG", 90);
  const auto [lo, hi] = std::minmax_element(glow.begin(), glow.end());
  EXPECT_GT(*hi - *lo, 0.05f);
  EXPECT_LT(*hi - *lo, 0.13f);
}

TEST(LivingBackground, TheWallScrollsOnlyOnceARunStartsAndTheSkylineRisesTowerByTower) {
  Game g(kNoTutorial);
  Object& wall = *g.find("BgObj");
  const Material& m = wall.get<MeshRenderer>()->material();
  Object& skyline = *g.find_any("Skyline");
  auto towers_up = [&] {
    return std::count_if(skyline.children().begin(), skyline.children().end(),
                         [](Object* t) { return t->active_self(); });
  };
  g.seconds(3);
  EXPECT_EQ(m.texture_offset.x, 0);
  const auto early = towers_up();
  EXPECT_GE(early, 2);
  EXPECT_LT(early, 12);
  g.call("Main Camera", "StartGame", 0);
  g.quiet_run();
  g.seconds(12);
  EXPECT_NEAR(m.texture_offset.x, 0.125 * 12, 0.02);
  EXPECT_TRUE(wall.get<game::BgCubes>()->scroll);
  EXPECT_EQ(towers_up(), 12);
  EXPECT_EQ(g.engine().error_count(), 0);
}

TEST(LivingBackground, TheSameSeedLaysTheSameSceneryAndAnotherSeedAnother) {
  auto look = [](uint64_t seed) {
    Game g(kNoTutorial, seed);
    g.frames(2);
    std::vector<float> v;
    for (Object* o : g.engine().scene().objects())
      if (o && (o->name() == "Mote" || o->name() == "Tower" || o->name() == "Spinner")) {
        v.push_back(o->position().x + o->position().y);
        v.push_back(o->rotation().z);
      }
    const Material& wall = g.find("BgObj")->get<MeshRenderer>()->material();
    v.push_back(wall.color.r);
    return v;
  };
  EXPECT_EQ(look(3), look(3));
  EXPECT_NE(look(3), look(4));
}

TEST(ScreensOverTheMenu, ShadeWhatLiesUnderThemOnlyWhileOneIsOpen) {
  Game g(kNoTutorial);
  g.frames(2);
  const Image& shade = *g.find("Screens Dim")->get<Image>();
  EXPECT_FALSE(shade.enabled());
  const struct {
    const char *open, *close;
  } screens[] = {{"Settings Button", "Close Settings"}, {"Controls Button", "Close Controls"}};
  for (const auto& s : screens) {
    ASSERT_TRUE(g.tap(s.open)) << s.open;
    g.frames(2);
    EXPECT_TRUE(shade.enabled()) << s.open;
    ASSERT_TRUE(g.tap(s.close)) << s.close;
    g.frames(2);
    EXPECT_FALSE(shade.enabled()) << s.close;
  }
}

}  // namespace
}  // namespace bb::test
