// The interface's click: on the clicks of the interface's controls only, silent while "Sounds"
// is 1, and not cut off by a control that reloads the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/audio_system.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

const Saved kTutorialSeen = {{"Tutorial", SettingsStore::Kind::Int, 1, 0}};

int clicks(Game& g) {
  const auto& plays = g.audio().plays();
  return static_cast<int>(std::count_if(plays.begin(), plays.end(), [](const auto& p) { return p.clip == "Click"; }));
}

TEST(InterfaceClick, MenuControlsClickUnlessSoundsIsOff) {
  Game g(kTutorialSeen);
  g.frames(1);
  ASSERT_TRUE(g.tap("Graphics Button"));
  EXPECT_EQ(clicks(g), 1);
  // The sound switch: switching off is silent, switching back on clicks.
  ASSERT_TRUE(g.tap("Sound Button"));
  ASSERT_EQ(g.get("Sounds"), 1);
  ASSERT_TRUE(g.tap("Graphics Button"));
  EXPECT_EQ(clicks(g), 1);
  ASSERT_TRUE(g.tap("Sound Button"));
  ASSERT_EQ(g.get("Sounds"), 0);
  EXPECT_EQ(clicks(g), 2);
  // "Sounds" read at each click, as the store holds it.
  g.set("Sounds", 1);
  ASSERT_TRUE(g.tap("Graphics Button"));
  EXPECT_EQ(clicks(g), 2);
  EXPECT_EQ(g.engine().error_count(), 0);
}

TEST(InterfaceClick, TheRunsOwnPressesDoNotClick) {
  Game g(kTutorialSeen);
  g.frames(1);
  ASSERT_TRUE(g.tap("Endless"));
  ASSERT_EQ(clicks(g), 1);  // the mode button is an interface control
  g.seconds(1.5);
  for (const char* pad : {"Jump Button", "Special Button", "Boost Button"}) ASSERT_TRUE(g.tap(pad)) << pad;
  g.input().queue_pointer(true, {640, 500});  // a press on the world: a jump
  g.frames(1);
  g.input().queue_pointer(false, {640, 500});
  g.frames(1);
  EXPECT_EQ(clicks(g), 1);
  const auto& plays = g.audio().plays();
  EXPECT_TRUE(std::any_of(plays.begin(), plays.end(), [](const auto& p) { return p.clip == "Jump"; }));
}

TEST(InterfaceClick, ARetryPressKeepsItsClickThroughTheReload) {
  Game g(kTutorialSeen);
  g.frames(1);
  ASSERT_TRUE(g.tap("Endless"));
  g.seconds(0.5);
  ASSERT_TRUE(g.call("Player", "GameOver"));
  g.seconds(1);
  const SourceId music = g.music().source_id();
  ASSERT_TRUE(g.tap("Retry Button"));
  ASSERT_EQ(g.get("Restart"), 1);  // reloaded: the music source is a new one
  EXPECT_NE(g.music().source_id(), music);
  const auto& plays = g.audio().plays();
  const auto click = std::find_if(plays.rbegin(), plays.rend(), [](const auto& p) { return p.clip == "Click"; });
  ASSERT_NE(click, plays.rend());
  EXPECT_EQ(g.audio().one_shots_playing(click->source), 1);  // still sounding
}

}  // namespace
}  // namespace bb::test
