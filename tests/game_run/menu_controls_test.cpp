// The menu's controls: the tutorial's bubbles and its replay, the sound switch and the graphics
// toggle.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/text.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

// In the order of the steps, so step n shows element n - 1. The tests compare whole strings, which
// makes the spacing and the line break part of the expected value.
const char* const kBubbles[] = {"i'm Mr . Thumper",
                                "Jump on Obstacles and Dont fall!",
                                "Here you can change player",
                                "See Extras and informations there",
                                "Control gravity boost \n and drop charge with buttons",
                                "Enjoy!"};

// Looks each object up anew at every call, so nothing stale is held. The lookups are not checked
// for null: "Main Menu", "Main Camera" and "Player" must be active when used.
struct Tutorial {
  Game& g;
  // Reached through its parent because find() returns active objects only, and the tutorial may be
  // hidden.
  Object& object() { return *g.find("Main Menu")->child("Tutorial"); }
  std::string bubble() { return object().child("Tutorial Bubble")->child("Tutorial")->get<Text>()->text(); }
  std::string_view camera() { return g.find("Main Camera")->get<Animator>()->playing_trigger(); }
  Animator& player() { return *g.find("Player")->get<Animator>(); }
  Animator& own() { return *object().get<Animator>(); }
};

// The first step goes through the on-screen control and the others through the operation itself,
// so both ways in are covered.
TEST(TutorialSteps, SixStepsWalkTheBubblesAndASeventhStartsOver) {
  Game g;  // a first launch: the tutorial is out, its bubble empty
  g.frames(1);
  Tutorial t{g};
  ASSERT_TRUE(t.object().active());
  EXPECT_EQ(t.bubble(), "");

  ASSERT_TRUE(g.tap("Tutorial Next"));
  EXPECT_EQ(t.bubble(), kBubbles[0]);
  EXPECT_EQ(t.camera(), "Skins");
  EXPECT_TRUE(t.own().enabled());
  EXPECT_EQ(t.own().playing_trigger(), "On");
  EXPECT_EQ(t.player().playing_trigger(), "Next");

  // The tap above was the first step, so these five calls show elements 1 to 5, ending on
  // "Enjoy!".
  for (int step = 1; step < 6; ++step) {
    ASSERT_TRUE(g.call("Tutorial", "Next"));
    EXPECT_EQ(t.bubble(), kBubbles[step]) << step;
  }
  // The last bubble also ends the show: the camera leaves the skins view, the character's animator
  // is disabled and the tutorial plays its "Off" trigger.
  EXPECT_EQ(t.camera(), "SkinsOff");
  EXPECT_FALSE(t.player().enabled());
  EXPECT_EQ(t.own().playing_trigger(), "Off");

  // With the last bubble still in place, one more step wraps round to element 0 and brings the
  // camera back.
  ASSERT_TRUE(g.call("Tutorial", "Next"));
  EXPECT_EQ(t.bubble(), kBubbles[0]);
  EXPECT_EQ(t.camera(), "Skins");
  EXPECT_EQ(g.engine().error_count(), 0);
}

// "ShowTutorial" both brings the tutorial out and takes a step. From an empty bubble that step
// gives the first text; from a later one it gives the next.
TEST(TutorialSteps, ReplayAdvancesOneStepFromWhereItStands) {
  Game g({{"Tutorial", SettingsStore::Kind::Int, 1, 1}});
  g.frames(1);
  Tutorial t{g};
  EXPECT_FALSE(t.object().active());

  ASSERT_TRUE(g.tap("Tutorial Button"));  // "ShowTutorial": out, and the first bubble
  EXPECT_TRUE(t.object().active());
  EXPECT_TRUE(t.player().enabled());
  EXPECT_EQ(t.bubble(), kBubbles[0]);
  ASSERT_TRUE(g.call("Tutorial", "Next"));
  // The tap left element 0 and "Next" moved to element 1, so this call must land on element 2.
  ASSERT_TRUE(g.call("Main Camera", "ShowTutorial"));  // mid-way: one more step, no restart
  EXPECT_EQ(t.bubble(), kBubbles[2]);
}

// The bubble's text is what tells the sequence where it stands. A text that is none of the six has
// no successor, so it stays as it is.
TEST(TutorialSteps, AStrayBubbleTextStopsTheSequence) {
  Game g;
  g.frames(1);
  Tutorial t{g};
  t.object().child("Tutorial Bubble")->child("Tutorial")->get<Text>()->set_text("hello");
  ASSERT_TRUE(g.call("Tutorial", "Next"));
  EXPECT_EQ(t.bubble(), "hello");
  EXPECT_EQ(t.player().playing_trigger(), "Next");  // only the character acts
}

// The stored value is inverted: "Sounds" is 0 while sound is audible and 1 while it is muted. The
// two child icons must always agree with it.
TEST(MenuControls, TheSoundSwitchMutesEverythingAndShowsItsState) {
  Saved saved;
  {
    // Scoped so that the first launch is gone before the second begins; only the values copied
    // into saved pass between them.
    Game g({{"Tutorial", SettingsStore::Kind::Int, 1, 1}});
    g.frames(1);
    Object& control = *g.find("Sound Button");
    EXPECT_FALSE(g.engine().system<AudioSystem>()->muted());
    EXPECT_TRUE(control.child("SfxON")->active());
    EXPECT_FALSE(control.child("SfxOFF")->active());

    ASSERT_TRUE(g.tap("Sound Button"));
    EXPECT_EQ(g.get("Sounds"), 1);
    EXPECT_TRUE(g.engine().system<AudioSystem>()->muted());
    EXPECT_FALSE(control.child("SfxON")->active());
    EXPECT_TRUE(control.child("SfxOFF")->active());
    saved = g.saved();
  }
  // The choice holds at the next launch, and the switch turns it back.
  Game g(saved);
  g.frames(1);
  EXPECT_TRUE(g.engine().system<AudioSystem>()->muted());
  EXPECT_TRUE(g.find("Sound Button")->child("SfxOFF")->active());
  // The operation called directly, without the pointer, must flip the same stored value.
  ASSERT_TRUE(g.call("Main Camera", "Sfx"));
  EXPECT_EQ(g.get("Sounds"), 0);
  EXPECT_FALSE(g.engine().system<AudioSystem>()->muted());
}

// The renderer's quality and what the graphics control says.
void expect_graphics(Game& g, Quality quality, const char* caption) {
  // Asked of the system and of its renderer, so a choice that never reaches the renderer fails
  // here.
  EXPECT_EQ(g.engine().system<RenderSystem>()->quality(), quality);
  EXPECT_EQ(g.engine().system<RenderSystem>()->renderer().quality(), quality);
  EXPECT_EQ(g.find("Graphics Button")->child("Label")->get<Text>()->text(), caption);
}

// "Graphics" holds 0 for high and 1 for low, and an unset key starts high. Each toggle has to move
// the store, the two effect objects, the renderer and the caption together.
TEST(MenuControls, TwoGraphicsTogglesRestoreTheFirstQuality) {
  Game g({{"Tutorial", SettingsStore::Kind::Int, 1, 1}});
  g.frames(1);
  // One of the two effects is inactive at any moment, which find() would not return.
  EXPECT_TRUE(g.find_any("Cubes Fx")->active());
  EXPECT_FALSE(g.find_any("Cubes 2D Fx")->active());
  expect_graphics(g, Quality::High, "GRAPHICS HIGH");
  ASSERT_TRUE(g.tap("Graphics Button"));
  EXPECT_EQ(g.get("Graphics"), 1);
  EXPECT_FALSE(g.find_any("Cubes Fx")->active());
  EXPECT_TRUE(g.find_any("Cubes 2D Fx")->active());
  expect_graphics(g, Quality::Low, "GRAPHICS LOW");
  ASSERT_TRUE(g.tap("Graphics Button"));
  EXPECT_EQ(g.get("Graphics"), 0);
  EXPECT_TRUE(g.find_any("Cubes Fx")->active());
  EXPECT_FALSE(g.find_any("Cubes 2D Fx")->active());
  expect_graphics(g, Quality::High, "GRAPHICS HIGH");
}

TEST(MenuControls, TheGraphicsChoiceHoldsAcrossReloads) {
  Game g({{"Tutorial", SettingsStore::Kind::Int, 1, 1}});
  g.frames(1);
  ASSERT_TRUE(g.call("Main Camera", "Graphics"));  // low
  // Keeps the reloaded scene on the menu rather than in a new run.
  g.set("Restart", 0);
  g.engine().reload_scene();
  g.frames(1);
  // The scene is built anew by the reload, so the low setting can only have come from the store.
  EXPECT_FALSE(g.find_any("Cubes Fx")->active());
  EXPECT_TRUE(g.find_any("Cubes 2D Fx")->active());
  expect_graphics(g, Quality::Low, "GRAPHICS LOW");
  ASSERT_TRUE(g.call("Main Camera", "Graphics"));  // and back to high
  EXPECT_TRUE(g.find_any("Cubes Fx")->active());
  EXPECT_EQ(g.get("Graphics"), 0);
}

}  // namespace
}  // namespace bb::test

namespace bb::test {
namespace {

// The run begins from the menu, where "Restart" is 0. The retry has to set it to 1 itself, or the
// reload would open the menu again.
TEST(MenuControls, PauseRetryStartsANewRunEvenAfterARunFromTheMenu) {
  Game g;
  ASSERT_TRUE(g.tap("Endless"));
  g.quiet_run();
  g.seconds(0.5);
  // The overlay is inactive until a pause, hence the search among all objects.
  Object* pause = g.find_any("Pause");
  ASSERT_NE(pause, nullptr);
  pause->set_active(true);  // the overlay as the pause shows it
  // Game time stands still from here, so the test advances by frames and not by seconds.
  g.engine().time().scale = 0;
  g.frames(1);
  // An id, not a pointer: the reload destroys the camera, and an id can still be looked up
  // afterwards to show that it is gone.
  const ObjectId before = g.find("Main Camera")->id();
  ASSERT_TRUE(g.tap("Pause Retry"));
  // A new scene that starts the run at once (the run came from the menu with "Restart" 0).
  EXPECT_EQ(g.engine().scene().get(before), nullptr);
  EXPECT_EQ(g.get("Restart"), 1);
  // The power bar is found only during a run, so its presence shows that the new scene went past
  // the menu.
  EXPECT_NE(g.find("Power Bar"), nullptr);
  // The pause had set the scale to 0; left there, the new run would be frozen.
  EXPECT_EQ(g.engine().time().scale, 1.0f);
}

}  // namespace
}  // namespace bb::test
