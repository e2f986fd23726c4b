// The run's displays on small scenes of their own: the song progress and the finish line, the
// finish-distance bar, the power-bar refill, the score and diamond texts, level button names.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_device.h"
#include "engine/core/engine.h"
#include "engine/store/settings_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/run/countdown.h"
#include "game/run/diamonds_value.h"
#include "game/run/finish_dist.h"
#include "game/run/modes_locked.h"
#include "game/run/score_update.h"
#include "game/run/ui_bars.h"
#include "game/skins/tex_anim_handler.h"
#include "game/track/spectrum.h"

namespace bb::test {
namespace {

// An engine with just the store and the sound, running one fixture scene.
struct Fixture {
  Engine engine;
  SettingsStore* store = nullptr;

  explicit Fixture(std::function<void(Scene&)> build) {
    auto s = SettingsStore::open_in_memory();
    store = s.get();
    engine.add_system(std::make_unique<SettingsSystem>(std::move(s)));
    engine.add_system(std::make_unique<AudioSystem>(std::make_unique<NullDevice>()));
    engine.register_scene("fixture", std::move(build));
    engine.load_scene("fixture");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0 / 60.0);
  }
  double now() { return engine.time().game_time; }
  Object& find_any(std::string_view name) {
    for (Object* o : engine.scene().objects())
      if (o && o->name() == name) return *o;
    throw std::runtime_error("no object " + std::string(name));
  }
};

// A silent clip of `seconds` (10 frames a second is enough to have a length).
ClipPtr silence(float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "Silence";
  clip->sample_rate = 10;
  clip->samples.assign(static_cast<size_t>(std::lround(seconds * 10)), 0);
  return clip;
}

// The song display of a numbered level, inactive until the test shows it.
void song_display(Scene& scene, float song_seconds) {
  Object& cam = *scene.create("Main Camera");
  cam.add<AudioSource>().set_clip(silence(song_seconds));
  cam.add<game::Spectrum>();
  Object& stuff = *scene.create("Stuff");
  Object& finish = *scene.create("FinishLine", &stuff);
  finish.set_position({48, 0, 0});
  finish.set_active(false);
  scene.create("Player")->set_position({-1.1f, 0.5f, 2});
  Object& bar = *scene.create("ProgressBar");
  bar.add<Image>();
  bar.add<game::Countdown>();
  scene.create("Percentage", &bar)->add<Text>();
  bar.set_active(false);
}

TEST(SongProgress, ASongOf125Point7SecondsBringsTheFinishLineAt119Point4) {
  Fixture f([](Scene& s) { song_display(s, 125.7f); });
  Object& bar = f.find_any("ProgressBar");
  bar.set_active(true);
  const double start = f.now();
  auto& countdown = *bar.get<game::Countdown>();
  Object& finish = f.find_any("FinishLine");
  std::optional<double> finish_at, full_at;
  while (f.now() - start < 126 && !full_at) {
    f.frames(1);
    if (!finish_at && finish.active()) finish_at = f.now() - start;
    if (!full_at && f.store->get_int("PercentageInt") == 100) full_at = f.now() - start;
  }
  EXPECT_EQ(f.store->get_int("MusicDurationInt"), 125);
  EXPECT_FLOAT_EQ(f.store->get_float("MusicDuration"), 125.7f);
  ASSERT_TRUE(finish_at && full_at);
  EXPECT_NEAR(*finish_at, 119.4, 0.05);
  EXPECT_NEAR(*full_at, 124.3, 0.05);
  EXPECT_NEAR(countdown.timer, 0.99f, 0.005f);
  EXPECT_NEAR(bar.get<Image>()->fill_amount(), 0.99f, 0.005f);
  EXPECT_EQ(bar.child("Percentage")->get<Text>()->text(), "100%");
  EXPECT_FALSE(f.find_any("Main Camera").get<game::Spectrum>()->enabled());
  EXPECT_EQ(f.engine.error_count(), 0);
}

TEST(SongProgress, TheSongIsMeasuredOnceTheRunStartHasSetIt) {
  Fixture f([](Scene& s) { song_display(s, 30); });
  // As at a run start: the display comes out first, then the level's song is set.
  f.find_any("ProgressBar").set_active(true);
  f.find_any("Main Camera").get<AudioSource>()->set_clip(silence(90.5f));
  f.frames(2);
  EXPECT_FLOAT_EQ(f.store->get_float("MusicDuration"), 90.5f);
  EXPECT_EQ(f.store->get_int("MusicDurationInt"), 90);
}

TEST(SongProgress, WithoutASongTheDisplayStandsStill) {
  Fixture f([](Scene& s) { song_display(s, 30); });
  f.find_any("Main Camera").get<AudioSource>()->set_clip(nullptr);
  Object& bar = f.find_any("ProgressBar");
  bar.set_active(true);
  f.frames(30);
  EXPECT_EQ(bar.get<game::Countdown>()->timer, 0.0f);
  EXPECT_EQ(bar.child("Percentage")->get<Text>()->text(), "0%");
  EXPECT_EQ(f.engine.error_count(), 0);
}

TEST(SongProgress, PercentagesRoundHalfwayValuesToEven) {
  EXPECT_EQ(game::Countdown::round_half_even(12.5f), 12);
  EXPECT_EQ(game::Countdown::round_half_even(13.5f), 14);
  EXPECT_EQ(game::Countdown::round_half_even(12.4f), 12);
  EXPECT_EQ(game::Countdown::round_half_even(12.6f), 13);
  struct Case {
    float progress;
    int shown;
  };
  const Case cases[] = {{0.125f, 12}, {0.375f, 38}, {0.0f, 0}, {1.0f, 100}, {-0.3f, 0}, {1.7f, 100},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 100}};
  for (const Case& c : cases) EXPECT_EQ(game::Countdown::percent(c.progress), c.shown) << c.progress;

  // Through the display: a progress of exactly 12.5 % reads "12%".
  Fixture f([](Scene& s) { song_display(s, 30); });
  Object& bar = f.find_any("ProgressBar");
  bar.set_active(true);
  bar.get<game::Countdown>()->intTimer = 0.125f;
  f.frames(1);  // frame handlers run before the progress step of the frame
  EXPECT_EQ(bar.child("Percentage")->get<Text>()->text(), "12%");
  EXPECT_EQ(f.store->get_int("PercentageInt"), 12);
}

TEST(FinishDistance, TheBarFillsFromOneUnitIntoTheGapToTheLine) {
  Fixture f([](Scene& s) {
    song_display(s, 30);
    Object& dist = *s.create("Finish Bar");
    dist.add<Image>().set_fill_amount(0);
    dist.add<game::FinishDist>();
  });
  Object& line = f.find_any("FinishLine");
  Image& fill = *f.find_any("Finish Bar").get<Image>();
  f.frames(2);  // no finish line out yet: nothing measured
  EXPECT_TRUE(f.find_any("Finish Bar").get<game::FinishDist>()->once);

  line.set_active(true);  // at x 48, the player at -1.1: a gap of 49.1
  f.frames(1);
  EXPECT_FLOAT_EQ(f.find_any("Finish Bar").get<game::FinishDist>()->DistanceStart, 49.1f);
  EXPECT_EQ(fill.fill_amount(), 0.0f);
  line.set_position({-1.1f + 24.55f, 0, 0});
  f.frames(1);
  EXPECT_NEAR(fill.fill_amount(), 1 - 24.55f / 48.1f, 1e-4f);
  line.set_position({-1.1f, 0, 0});
  f.frames(1);
  EXPECT_EQ(fill.fill_amount(), 1.0f);

  f.store->set_int("GameOver", 1);  // the bar stops with the run
  line.set_position({20, 0, 0});
  f.frames(1);
  EXPECT_EQ(fill.fill_amount(), 1.0f);
}

TEST(PowerBar, RefillsTowardFullMoreSlowlyWithTheCostlySpecials) {
  struct Case {
    int power;  // element of Powers set, -1 for none
    float after_one_second;
  };
  // fill = 1 - (1 - rate / 60)^60 after one second at 60 frames.
  const Case cases[] = {{-1, 1 - std::pow(1 - 0.3f / 60, 60.0f)},  // the first skin until the loop starts
                        {0, 1 - std::pow(1 - 0.3f / 60, 60.0f)},
                        {2, 1 - std::pow(1 - 0.15f / 60, 60.0f)},
                        {4, 1 - std::pow(1 - 0.15f / 60, 60.0f)}};
  for (const Case& c : cases) {
    Fixture f([&c](Scene& s) {
      s.create("Player")->add<game::TexAnimHandler>();
      // The skin handler shows the owned skin whose special is element `power` of Powers.
      SettingsStore& store = s.engine().system<SettingsSystem>()->store();
      if (c.power >= 0) {
        store.set_int("CharacterSelect", c.power);
        if (c.power > 0) store.set_int("Skin" + std::to_string(c.power), 1);
      }
      Object& bar = *s.create("Power Bar");
      bar.add<Image>().set_fill_amount(0);
      bar.add<game::UIBars>();
    });
    f.frames(1);  // the skin's loop has begun and published its special
    f.find_any("Power Bar").get<Image>()->set_fill_amount(0);
    f.frames(60);
    EXPECT_NEAR(f.find_any("Power Bar").get<Image>()->fill_amount(), c.after_one_second, 2e-3f) << c.power;
  }
}

TEST(PowerBar, StandsStillAfterTheRunOrWithoutASkinHandler) {
  Fixture over([](Scene& s) {
    s.create("Player")->add<game::TexAnimHandler>();
    Object& bar = *s.create("Power Bar");
    bar.add<Image>().set_fill_amount(0.4f);
    bar.add<game::UIBars>();
  });
  over.store->set_int("GameOver", 1);
  over.frames(30);
  EXPECT_EQ(over.find_any("Power Bar").get<Image>()->fill_amount(), 0.4f);

  Fixture bare([](Scene& s) {
    Object& bar = *s.create("Power Bar");
    bar.add<Image>().set_fill_amount(0.4f);
    bar.add<game::UIBars>();
  });
  bare.frames(30);
  EXPECT_EQ(bare.find_any("Power Bar").get<Image>()->fill_amount(), 0.4f);
  EXPECT_EQ(bare.engine.error_count(), 0);
}

TEST(Texts, ScoreTextsFollowTheStoreByTheirObjectsNames) {
  Fixture f([](Scene& s) {
    for (const char* name : {"Score Points", "Percentage", "Best Score"}) {
      Object& o = *s.create(name);
      o.add<Text>();
      o.add<game::ScoreUpdate>();
    }
    Object& gems = *s.create("Diamonds Value");
    gems.add<Text>();
    gems.add<game::DiamondsValue>();
  });
  EXPECT_EQ(f.store->get_int("Score"), 0);  // written when the displays were created
  f.store->set_int("Score", 42);
  f.store->set_int("PercentageInt", 37);
  f.store->set_int("HighScore", 120);
  f.store->set_int("HighScoreX", 80);
  f.store->set_int("Diamonds", 7);
  auto text = [&](const char* name) { return f.find_any(name).get<Text>()->text(); };
  f.frames(1);
  EXPECT_EQ(text("Score Points"), "42");
  EXPECT_EQ(text("Percentage"), "37%");
  EXPECT_EQ(text("Best Score"), "Best 120");
  EXPECT_EQ(text("Diamonds Value"), "7");
  f.store->set_int("LvlSelected", 100);
  f.frames(1);
  EXPECT_EQ(text("Best Score"), "Extreme 80");
}

// The padlocks look at the store only when a value changed, yet follow every change of
// "LvlUnlocked", and a padlock that turns up late is still shown.
TEST(Padlocks, FollowLvlUnlockedAsItChanges) {
  Fixture f([](Scene& s) {
    for (const char* name : {"Lvl 2", "Lvl 5", "Extreme Level"}) {
      Object& b = *s.create(name);
      b.add<Button>().interactable = false;
      b.add<game::ModesLocked>();
      if (std::string_view(name) != "Lvl 5") s.create("Locked", &b)->set_active(false);
    }
  });
  auto locked = [&](const char* name) { return f.find_any(name).child("Locked")->active_self(); };
  struct Step {
    int unlocked;
    bool lvl2, extreme;
  };
  for (const Step& step : {Step{1, true, true}, Step{2, false, true}, Step{17, false, false}, Step{1, true, true}}) {
    f.store->set_int("LvlUnlocked", step.unlocked);
    f.frames(1);
    f.store->set_int("Score", step.unlocked * 3);  // another key: nothing to redo
    f.frames(2);
    EXPECT_EQ(locked("Lvl 2"), step.lvl2) << step.unlocked;
    EXPECT_EQ(locked("Extreme Level"), step.extreme) << step.unlocked;
  }
  EXPECT_TRUE(f.find_any("Lvl 2").get<Button>()->interactable);  // opened once, never closed again
  Object& late = f.find_any("Lvl 5");
  f.engine.scene().create("Locked", &late)->set_active(false);
  f.frames(1);
  EXPECT_TRUE(late.child("Locked")->active_self());  // level 5 is still locked at 1
  EXPECT_FALSE(late.get<Button>()->interactable);
}

TEST(Texts, LevelButtonNamesGiveTheirLevelFromTheFifthCharacter) {
  struct Case {
    const char* name;
    std::optional<int> level;
  };
  const Case cases[] = {{"Lvl 1", 1},          {"Lvl 16", 16},      {"Levl9", 9},        {"Lvl ", std::nullopt},
                        {"Lvl", std::nullopt}, {"Lvl x", std::nullopt}, {"Lvl 7a", std::nullopt},
                        {"Endless", std::nullopt}, {"Lvl 99999999999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(game::ModesLocked::level_of(c.name), c.level) << c.name;
}

}  // namespace
}  // namespace bb::test
