/*
 * Runs parse_options on argument lists built in memory and checks both outcomes. One long list of
 * good flags must fill an Options, and a table of bad ones must each give an empty result and a
 * message in the caller's string.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace bb::app {
namespace {

// argv holds pointers into the strings of args, which is this function's own copy and stays alive
// until parse_options returns. Slot 0 takes the program name, so argc is one more than the number
// of flags.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
  std::vector<char*> argv{const_cast<char*>("blockbeat")};
  for (auto& a : args) argv.push_back(a.data());
  return parse_options(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, ReadsEveryFlagAndRefusesBadOnes) {
  std::string e;
  auto o = parse({"--headless", "--seed", "42", "--script", "-", "--data-dir", "/tmp/x", "--size", "800x600",
                  "--frame-rate", "144", "--frame-log", "frames.log", "--render-thread", "off"},
                 e);
  ASSERT_TRUE(o) << e;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(*o->script, "-");
  EXPECT_EQ(*o->data_dir, "/tmp/x");
  EXPECT_EQ(o->width, 800);
  EXPECT_EQ(o->frame_rate, 144);
  EXPECT_EQ(*o->frame_log, "frames.log");
  EXPECT_FALSE(o->render_thread);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each message is matched as a part of the error text, so the wording around it may change.
  for (const Case& c : {Case{{"--fly"}, "unknown option \"--fly\""}, Case{{"--seed"}, "needs a value"},
                        Case{{"--seed", "-3"}, "whole number"}, Case{{"--size", "big"}, "WIDTHxHEIGHT"},
                        Case{{"--seconds", "nan"}, "number of seconds"},
                        Case{{"--frame-rate", "75"}, "60, 90, 120 or 144"},
                        Case{{"--frame-rate", "fast"}, "60, 90, 120 or 144"}, Case{{"--frame-log", ""}, "needs a file"},
                        Case{{"--render-thread", "yes"}, "on or off"}}) {
    EXPECT_FALSE(parse(c.args, e));
    EXPECT_NE(e.find(c.message), std::string::npos) << e;
  }
}

}  // namespace
}  // namespace bb::app
