// Pause comfort, the controls and settings screens, and the gamepad in the menu, in the whole scene.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_system.h"
#include "game/player/player_movement.h"
#include "engine/ui/text.h"
#include "game/options/control_bindings.h"
#include "game/options/pad_menu.h"
#include "game/pause/resume_countdown.h"
#include "game/progress/progress_keys.h"
#include "game/run/gamemanager.h"
#include "game/run/settings_keys.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

namespace keys = game::keys;

// Drives the whole game with simulated taps, keys, touches and focus changes, then reads back the
// time scale, the screens, label text, music position and stored settings. Each test first builds
// a Game from the list made here: level 4 unlocked and the tutorial value at 1, with the test's
// own integers appended, so a setting that is not listed is absent as in an old save. Queued input
// needs a frame before its effect can be checked. Tests of a run mostly go through start_run; the
// screen tests begin in the menu.
Saved with(std::initializer_list<std::pair<std::string, int>> values) {
  Saved s{{std::string(keys::LvlUnlocked), SettingsStore::Kind::Int, 4, 0},
          {std::string(keys::Tutorial), SettingsStore::Kind::Int, 1, 0}};
  for (const auto& [k, v] : values) s.push_back({k, SettingsStore::Kind::Int, v, 0});
  return s;
}

// Looks at the time scale alone, so it is also true during the resume countdown, when the overlay
// is already gone. That is why tests check this and overlay separately.
bool paused(Game& g) { return g.engine().time().scale == 0; }
bool overlay(Game& g) { return g.find("Pause") != nullptr; }
std::string text(Game& g, std::string_view name) {
  Object* o = g.find(name);
  return o && o->get<Text>() ? o->get<Text>()->text() : "<none>";
}

// A level run started from the menu, with nothing on the track to end it.
void start_run(Game& g, const char* level = "Lvl 2") {
  g.frames(1);
  // A failed ASSERT returns from this helper only; the calling test carries on after it.
  ASSERT_TRUE(g.tap(level));
  g.quiet_run();
  g.seconds(1);
}

TEST(ResumeCountdown, HoldsTheGameThreeRealSecondsWithTheMusicWaiting) {
  Game g(with({{std::string(keys::ResumeCountdown), 1}}));
  start_run(g);
  g.press_key("escape");
  ASSERT_TRUE(paused(g));
  ASSERT_TRUE(overlay(g));
  g.seconds(0);  // nothing
  g.press_key("escape");  // resume
  EXPECT_FALSE(overlay(g));
  EXPECT_TRUE(paused(g)) << "frozen while it counts";
  EXPECT_EQ(text(g, "Resume Count"), "3");
  // Both clocks are noted as the count begins: game time must not move until it ends, and the song
  // must hold its position.
  const double game_at = g.engine().time().game_time;
  const float song_at = g.music().time();
  for (int i = 0; i < 60; ++i) g.frames(1);
  EXPECT_EQ(text(g, "Resume Count"), "2");
  EXPECT_NEAR(g.music().time(), song_at, 1e-4) << "the music waits";
  // With the 60 frames above this makes 176, about 2.93 s at 60 frames a second. The 6 frames
  // further down bring it to 182, just past 3 s, so the release is pinned from both sides.
  for (int i = 0; i < 120 - 4; ++i) g.frames(1);
  EXPECT_TRUE(paused(g)) << "still counting just before 3 s";
  EXPECT_DOUBLE_EQ(g.engine().time().game_time, game_at) << "no game time passes";
  g.frames(6);
  EXPECT_FALSE(paused(g)) << "the run goes on after 3 s of real time";
  EXPECT_FALSE(g.find("Resume Count"));
  const float song_after = g.music().time();
  g.frames(30);
  // 30 frames are half a second; asking for 0.4 s leaves room for the music to start up.
  EXPECT_GT(g.music().time(), song_after + 0.4f) << "the music goes on";
}

TEST(ResumeCountdown, OffResumesAtOnce) {
  Game g(with({}));  // an old save: no "ResumeCountdown" key
  start_run(g);
  g.press_key("escape");
  ASSERT_TRUE(paused(g));
  g.press_key("escape");
  EXPECT_FALSE(paused(g));
  EXPECT_FALSE(g.find("Resume Count"));
  // The overlay's Continue resumes at once too.
  g.press_key("escape");
  ASSERT_TRUE(g.tap("Continue Button"));
  EXPECT_FALSE(paused(g));
}

TEST(ResumeCountdown, ContinueFromTheOverlayCountsToo) {
  Game g(with({{std::string(keys::ResumeCountdown), 1}}));
  start_run(g);
  g.press_key("escape");
  ASSERT_TRUE(g.tap("Continue Button"));
  EXPECT_TRUE(paused(g));
  EXPECT_TRUE(g.find("Resume Count"));
  g.seconds(0);
  // 185 frames are a little over 3 s, enough for the whole count.
  for (int i = 0; i < 185; ++i) g.frames(1);
  EXPECT_FALSE(paused(g));
}

TEST(FocusPause, LosingFocusPausesTheRunAndHoldsTheMusic) {
  Game g(with({}));
  start_run(g);
  g.input().queue_focus(false);
  g.frames(1);
  EXPECT_TRUE(paused(g));
  EXPECT_TRUE(overlay(g));
  const float song_at = g.music().time();
  g.frames(60);
  EXPECT_NEAR(g.music().time(), song_at, 1e-4) << "the music pauses with the game";
  // Regaining focus must not undo the pause; only the escape below does, and at once, because this
  // save has no countdown setting.
  g.input().queue_focus(true);
  g.frames(30);
  EXPECT_TRUE(paused(g)) << "back in focus the game waits for the player";
  g.press_key("escape");
  EXPECT_FALSE(paused(g));
  g.frames(30);
  EXPECT_GT(g.music().time(), song_at + 0.3f);
}

TEST(FocusPause, InTheMenuOnlyTheMusicWaits) {
  Game g(with({}));
  g.frames(2);
  g.input().queue_focus(false);
  g.frames(1);
  // Outside a run the time scale stays as it is, so the hold on the music is checked directly
  // through held().
  EXPECT_FALSE(paused(g));
  EXPECT_FALSE(overlay(g));
  EXPECT_TRUE(g.music().held());
  g.input().queue_focus(true);
  g.frames(1);
  EXPECT_FALSE(g.music().held());
}

TEST(ControlsScreen, RebindsAKeyKeepsItAcrossALaunchAndResets) {
  // Declared outside the block so the settings outlive the first Game, which is destroyed before
  // the second one is built from them.
  Saved saved;
  {
    Game g(with({}));
    g.frames(1);
    ASSERT_TRUE(g.tap("Controls Button"));
    ASSERT_TRUE(g.find("Controls Screen"));
    ASSERT_TRUE(g.tap("Key Jump"));
    g.frames(1);
    // The first tap only arms the button; the next key pressed becomes the binding.
    EXPECT_EQ(g.find("Key Jump")->child("Label")->get<Text>()->text(), "PRESS A KEY");
    g.press_key("right");  // Boost's key: the two swap
    EXPECT_EQ(g.find("Key Jump")->child("Label")->get<Text>()->text(), "RIGHT");
    EXPECT_EQ(g.find("Key Boost")->child("Label")->get<Text>()->text(), "SPACE");
    EXPECT_EQ(g.get(game::ControlBindings::key_setting("Jump")), 1004);
    saved = g.saved();
  }
  Game g(saved);
  start_run(g, "Lvl 1");
  EXPECT_TRUE(g.engine().system<Input>()->button_held("Boost") == false);
  g.input().queue_key("space", true);
  g.frames(1);
  // Space was Jump's key by default, so seeing it press Boost proves the swap came from the saved
  // settings. The check is for the press itself, hence right after the single frame.
  EXPECT_TRUE(g.input().button_went_down("Boost")) << "the saved binding is this launch's";
  g.input().queue_key("space", false);
  // Goes back from the run to the menu, where the controls screen is opened.
  g.call("Main Camera", "Home");
  g.frames(2);
  ASSERT_TRUE(g.tap("Controls Button"));
  ASSERT_TRUE(g.tap("Reset Controls"));
  EXPECT_EQ(g.find("Key Jump")->child("Label")->get<Text>()->text(), "SPACE");
  // The same number was stored for Jump after the swap: it stands for the right key, which is
  // Boost's again.
  EXPECT_EQ(g.get(game::ControlBindings::key_setting("Boost")), 1004);
}

TEST(ControlsScreen, ABadSavedBindingFallsBackToTheDefault) {
  // Bindings are judged one by one: the two bad values fall back to their defaults while the valid
  // 'x' for Retry is still taken.
  Game g(with({{game::ControlBindings::key_setting("Jump"), 99999},   // no such key
               {game::ControlBindings::pad_setting("Drop"), 'q'},     // a key saved as a pad button
               {game::ControlBindings::key_setting("Retry"), 'x'}}));
  g.frames(2);
  const auto& b = game::ControlBindings::current();
  EXPECT_EQ(b.find("Jump")->key, "space");
  EXPECT_EQ(b.find("Drop")->pad, "pad b");
  EXPECT_EQ(b.find("Retry")->key, "x");
  EXPECT_EQ(g.get(game::ControlBindings::key_setting("Jump")), 99999) << "the bad value is left for the player to see";
}

TEST(SettingsScreen, VolumesAndTogglesAreStoredAndApplied) {
  Game g(with({}));
  g.frames(1);
  AudioDevice& device = g.engine().system<AudioSystem>()->device();
  EXPECT_FLOAT_EQ(device.music_mix(), 1.0f) << "an old save plays at full volume";
  ASSERT_TRUE(g.tap("Settings Button"));
  EXPECT_EQ(text(g, "Music Value"), "100 %");
  // Each tap takes off 10, so two taps lead from 100 to 80, which reaches the device as a mix of
  // 0.8.
  ASSERT_TRUE(g.tap("Music Down"));
  ASSERT_TRUE(g.tap("Music Down"));
  ASSERT_TRUE(g.tap("Effects Up"));  // stays at 100
  ASSERT_TRUE(g.tap("Countdown Button"));
  ASSERT_TRUE(g.tap("Palette Button"));
  EXPECT_EQ(g.get(keys::MusicVolume), 80);
  EXPECT_EQ(g.get(keys::EffectsVolume), 100);
  EXPECT_EQ(g.get(keys::ResumeCountdown), 1);
  EXPECT_EQ(g.get(keys::SafePalette), 1);
  EXPECT_EQ(text(g, "Music Value"), "80 %");
  EXPECT_EQ(text(g, "Countdown Value"), "ON");
  EXPECT_FLOAT_EQ(device.music_mix(), 0.8f);
  EXPECT_FLOAT_EQ(device.effects_mix(), 1.0f);
  EXPECT_EQ(g.get(keys::Sounds), 0) << "the mute switch is its own";
  ASSERT_TRUE(g.tap("Close Settings"));
  EXPECT_FALSE(g.find("Settings Screen"));
}

TEST(SettingsScreen, SavedVolumesOutOfRangeAreClamped) {
  Game g(with({{std::string(keys::MusicVolume), 250}, {std::string(keys::EffectsVolume), -40}}));
  g.frames(1);
  AudioDevice& device = g.engine().system<AudioSystem>()->device();
  // The limits are 0 and 100 percent: 250 plays as 1.0 and -40 as 0.0.
  EXPECT_FLOAT_EQ(device.music_mix(), 1.0f);
  EXPECT_FLOAT_EQ(device.effects_mix(), 0.0f);
}

TEST(PadMenu, TheDirectionalPadAndAStartALevel) {
  Game g(with({}));
  g.frames(2);
  auto* pad = g.find("Settings")->get<game::PadMenu>();
  // From nothing, "down" picks a button; walking around lands on "Lvl 1", and A presses it.
  g.press_key("pad dpdown");
  // The loop below dereferences the focused object, so there has to be one before it starts.
  ASSERT_TRUE(g.engine().scene().get(pad->focus()));
  // The limit of 40 presses turns an unreachable button into a failed ASSERT below instead of an
  // endless loop.
  for (int guard = 0; guard < 40 && g.engine().scene().get(pad->focus())->name() != "Lvl 1"; ++guard) {
    Object* f = g.engine().scene().get(pad->focus());
    const std::string n = f->name();
    // Steers by the focused button's name: down from Endless, up from the practice and extreme
    // buttons, left from higher levels and from other buttons. The length test is for two-digit
    // levels: "Lvl 10" also has '1' at index 4, but its 6 characters send it left.
    if (n == "Endless" || n.rfind("Practice", 0) == 0 || n == "Extreme Level") g.press_key(n == "Endless" ? "pad dpdown" : "pad dpup");
    else if (n.rfind("Lvl ", 0) == 0) g.press_key(n.size() > 5 || n[4] > '1' ? "pad dpleft" : "pad dpup");
    else g.press_key("pad dpleft");
  }
  ASSERT_EQ(g.engine().scene().get(pad->focus())->name(), "Lvl 1");
  g.press_key("pad a");
  g.frames(2);
  EXPECT_TRUE(g.find("Main Camera")->get<game::gamemanager>()->GameStarted);
  EXPECT_EQ(g.get(keys::LvlSelected), 1);
}

}  // namespace
}  // namespace bb::test

namespace bb::test {
namespace {

TEST(MultiTouch, AThumbHoldsBoostWhileAnotherFingerJumps) {
  Game g(with({}));
  g.frames(1);
  ASSERT_TRUE(g.tap("Lvl 1"));
  g.seconds(1.5);
  auto* ui = g.engine().system<UiSystem>();
  const auto boost = ui->centre_of("Boost Button");
  ASSERT_TRUE(boost);
  // Touch 1 stays down until it is released at the end, so the later checks run with both fingers
  // on the screen.
  g.input().queue_touch(1, true, *boost);
  g.frames(3);
  auto* player = g.find("Player")->get<game::PlayerMovement>();
  EXPECT_TRUE(player->boost) << "the thumb boosts";
  g.input().queue_touch(2, true, {640, 500});
  g.frames(1);
  EXPECT_EQ(player->doubleJump, 1) << "the second finger jumps";
  // The jump is counted one frame before the upward speed is checked, so the body gets another
  // frame.
  g.frames(1);
  EXPECT_GT(g.find("Player")->get<Rigidbody>()->velocity().y, 0);
  EXPECT_TRUE(player->boost) << "while the thumb still holds boost";
  g.input().queue_touch(2, false, {640, 500});
  g.input().queue_touch(1, false, *boost);
  g.frames(1);
}

}  // namespace
}  // namespace bb::test
