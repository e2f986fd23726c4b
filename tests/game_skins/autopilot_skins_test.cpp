// The autopilot wears each of the seven skins through a minute of endless: the skin's special
// must not make the runs harder to survive (and the skin must really be the one worn).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/autopilot_run.h"
#include "game/player/player_power.h"
#include "tests/game_skins/skin_flags.h"
#include "game/run/dont_destroy_set_up.h"

namespace bb::test {
namespace {

using game::PlayerPower;

TEST(AutopilotSkins, EachSkinSurvivesAMinuteOfEndlessOnNineSeedsOfTen) {
  const char* worn[] = {"1000000", "0100000", "0010000", "0001000", "0000010", "0000100", "0000001"};
  for (int skin = 0; skin <= 6; ++skin) {
    int survived = 0;
    std::string lines;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
      game::DontDestroySetUP::created = false;
      app::Options o;
      o.headless = true;
      o.autopilot = true;
      o.level = 0;
      o.seed = seed;
      o.seconds = 60;
      o.skin = skin;
      app::AutopilotResult r = app::play_autopilot_run(o);
      std::ostringstream line;
      app::print_result(r, line);
      lines += line.str();
      EXPECT_EQ(r.errors, 0) << "skin " << skin << ": " << line.str();
      EXPECT_EQ(skin_flags(), worn[skin]) << "skin " << skin << " seed " << seed;
      if (r.survived) ++survived;
    }
    EXPECT_GE(survived, 9) << "skin " << skin << "\n" << lines;
  }
}

}  // namespace
}  // namespace bb::test
