// The ad configuration file: keys over the defaults, and one clear message with the defaults kept
// for a file that is malformed or cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/ads/ad_config.h"

namespace bb {
namespace {

// Puts the text into a temporary file and returns its path; the caller removes the file. The
// stream is a temporary that is destroyed at the end of its statement, so the text is flushed and
// the file closed before the path is handed out.
std::string write(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / ("bb_ads_" + std::to_string(::getpid()) + name);
  std::ofstream(path) << text;
  return path.string();
}

TEST(AdConfig, KeysReplaceTheDefaultsAndCommentsAreSkipped) {
  std::string error;
  AdConfig base;
  base.banner_unit = "kept";
  // The spacing differs from line to line: blanks around a key and its value, none around the
  // equals sign, an empty line. The failure rate of 1 is the top of its range and must be
  // accepted.
  auto c = parse_ad_config("# ids\n app_id = app-1 \ninterstitial_unit=int-2\n\nlatency = 0.5\nfailure_rate = 1\n",
                           base, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->app_id, "app-1");
  EXPECT_EQ(c->interstitial_unit, "int-2");
  // The text does not name this key, so the value has to come from the base that was passed in.
  EXPECT_EQ(c->banner_unit, "kept");
  EXPECT_DOUBLE_EQ(c->latency, 0.5);
  EXPECT_DOUBLE_EQ(c->failure_rate, 1);
}

TEST(AdConfig, MalformedLinesAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {{"app_id app", "line 1: expected KEY = VALUE"},
               {"\ncolour = red", "line 2: unknown key \"colour\""},
               {"latency = soon", "line 1: latency needs a number from 0 to 60, not \"soon\""},
               {"failure_rate = 1.5", "line 1: failure_rate needs a number from 0 to 1, not \"1.5\""},
               {"latency = -1", "line 1: latency needs a number from 0 to 60, not \"-1\""},
               {"close_delay = 2s", "line 1: close_delay needs a number from 0 to 30, not \"2s\""}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_ad_config(c.text, AdConfig{}, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(AdConfig, AnOverrideGoesOverTheDefaultsFileAndABadOneKeepsThem) {
  const std::string defaults = write("defaults.conf", "app_id = test-app\ninterstitial_unit = test-int\n");
  const std::string good = write("good.conf", "interstitial_unit = mine\n");
  // The first line is valid and only the second is not. The check for "test-int" below shows that
  // one bad line discards the whole override, including the good lines before it.
  const std::string bad = write("bad.conf", "interstitial_unit = mine\nlatency = fast\n");
  std::string message;
  AdConfig c = load_ad_config(defaults, good, message);
  EXPECT_EQ(message, "");
  EXPECT_EQ(c.app_id, "test-app");
  EXPECT_EQ(c.interstitial_unit, "mine");

  c = load_ad_config(defaults, bad, message);
  EXPECT_EQ(message, "ads: configuration " + bad +
                         " is malformed (line 2: latency needs a number from 0 to 60, not \"fast\"); using the defaults");
  EXPECT_EQ(c.interstitial_unit, "test-int");

  c = load_ad_config(defaults, std::string("/nonexistent/ads.conf"), message);
  EXPECT_EQ(message, "ads: configuration /nonexistent/ads.conf cannot be read; using the defaults");
  EXPECT_EQ(c.app_id, "test-app");
  for (const auto& p : {defaults, good, bad}) std::remove(p.c_str());
}

TEST(AdConfig, TheShippedDefaultsParseAndNameEveryUnit) {
  std::string message;
  AdConfig c = load_ad_config(std::string(BB_SOURCE_DIR) + "/content/ads/ads.conf", std::nullopt, message);
  EXPECT_EQ(message, "");
  // A file that leaves keys out still parses, as the short ones above do, so an empty message is
  // not enough and each identifier is checked by itself.
  for (const std::string* id : {&c.app_id, &c.interstitial_unit, &c.banner_unit, &c.rewarded_video_unit})
    EXPECT_FALSE(id->empty());
}

}  // namespace
}  // namespace bb
