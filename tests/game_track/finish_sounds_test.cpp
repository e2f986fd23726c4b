// What is heard at the finish line: the impact, the whoosh and the fanfare start in one frame on
// the music source, the fanfare loudest, and all three play to their ends at their own pitch
// while the song winds down under them (neither bent nor frozen by it).
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_device.h"
#include "engine/core/contact.h"
#include "game/player/player_movement.h"
#include "game/player/ufo_animate.h"
#include "game/run/settings_keys.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

TEST(FinishSounds, TheFanfareIsHeardToItsEndOverTheWoundDownSong) {
  for (const bool saucer : {false, true}) {
    SCOPED_TRACE(saucer ? "the saucer's finish" : "the character's finish");
    Track t(1, {{std::string(game::keys::LvlUnlocked), 5}});
    t.find("Main Camera")->call("StartGame", 5);
    t.seconds(0.5);
    auto& device = dynamic_cast<NullDevice&>(t.engine().system<AudioSystem>()->device());
    AudioSource& music = *t.find("Main Camera")->get<AudioSource>();
    Contact finish;
    finish.other = t.find_any("FinishLine");
    if (saucer) {
      Object* ufo = t.find_any("UFO Plane");
      ufo->set_active(true);
      t.frames(1);
      ufo->get<game::UfoAnimate>()->on_trigger(finish);
    } else {
      t.movement()->on_trigger(finish);
    }
    ASSERT_EQ(t.setting(game::keys::GameOver), 1);
    const auto& plays = device.plays();
    ASSERT_GE(plays.size(), 3u);
    const auto* end = &plays[plays.size() - 3];
    EXPECT_EQ(end[0].clip, "Crash Hit");
    EXPECT_EQ(end[1].clip, "BoostSFx");
    EXPECT_EQ(end[2].clip, "MissionComplete");
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(end[i].source, music.source_id());
      EXPECT_EQ(end[i].time, end[0].time);
      EXPECT_TRUE(end[i].one_shot);
    }
    EXPECT_LT(end[0].volume_scale, 0.5f);
    EXPECT_LT(end[1].volume_scale, 0.5f);
    EXPECT_FLOAT_EQ(end[2].volume_scale, 1.0f);

    t.seconds(1.25);  // the song is wound down; the impact and the whoosh are over
    EXPECT_FLOAT_EQ(music.pitch(), 0.0f);
    EXPECT_FLOAT_EQ(music.volume(), 0.0f);
    EXPECT_EQ(device.one_shots_playing(music.source_id()), 1);
    t.seconds(0.4);  // and the fanfare has ended, at its own pitch
    EXPECT_EQ(device.one_shots_playing(music.source_id()), 0);
  }
}

}  // namespace
}  // namespace bb::test
