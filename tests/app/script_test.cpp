// The automation language on a headless game.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "app/driver.h"
#include "app/script.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace bb::app {
namespace {

// What one script run leaves behind. status is the return value of run_script: 0 when every line
// ran, 2 when a bad line stopped it.
struct ScriptRun {
  int status;
  std::string out, err;
};

// Gives each test its own data directory, so settings stored by one test cannot show up in the
// output of another.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("bb_script_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The seed and test name can repeat between runs of the program, so a directory left by a run
    // that broke off is cleared before the test starts.
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Each call builds a new headless Driver with the sample scene loaded, so objects and input
  // start afresh, but dir_ stays the same for the whole test. The Driver is destroyed on return,
  // before the caller looks at the result or at the files on disk.
  ScriptRun run(const std::string& script) {
    Options o;
    o.headless = true;
    o.data_dir = dir_.string();
    Driver d(o, nullptr);
    d.load("sample");
    std::istringstream in(script);
    std::ostringstream out, err;
    int status = run_script(d, in, out, err);
    return {status, out.str(), err.str()};
  }
  std::filesystem::path dir_;
};

TEST_F(ScriptTest, PrintsSettingsObjectsAndTime) {
  // The 60 frames come out as time 1.000, so a headless frame is 1/60 of a second. Asking for the
  // unset Never prints 0 without adding it to the final list, and a missing object is printed as
  // missing rather than ending the script with an error. SampleSeconds is in the list although no
  // line here sets it: the running scene wrote it.
  ScriptRun r = run(
      "# comments and blank lines are skipped\n"
      "\n"
      "set setting Diamonds 12\n"
      "set setting \"Music Duration\" 125.7\n"
      "print setting Diamonds\n"
      "print setting \"Music Duration\"\n"
      "print setting Never\n"
      "frames 60\n"
      "print time\n"
      "print object Player\n"
      "print object \"Main Camera\"\n"
      "print object Tutorial\n"
      "print object Ghost\n"
      "print settings\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "setting Diamonds = 12\n"
            "setting Music Duration = 125.7\n"
            "setting Never = 0\n"
            "time 1.000 scale 1\n"
            "object Player active=1 tag=Player position=(-0.100, 0.500, 2.000)\n"
            "object Main Camera active=1 tag=MainCamera position=(0.000, 1.000, -10.000)\n"
            "object Tutorial active=0 tag=Untagged position=(0.000, 0.000, 0.000)\n"
            "object Ghost missing\n"
            "setting Diamonds = 12\n"
            "setting Music Duration = 125.7\n"
            "setting SampleSeconds = 1\n");
}

TEST_F(ScriptTest, ABadLineStopsTheScriptAndKeepsWhatWasWritten) {
  struct Case {
    const char* line;
    const char* message;
  };
  for (Case c : {Case{"jump", "unknown command \"jump\""}, Case{"frames many", "frames needs a whole number"},
                 Case{"set setting Score 1x", "is not a whole number"}, Case{"print object \"Main", "unclosed double quote"},
                 Case{"key sideways space", "key needs down, up or tap"}, Case{"load nowhere", "no scene named"},
                 Case{"pointer down 10", "usage: pointer"},
                 Case{"pointer down on Ghost", "no active object named \"Ghost\" seen by a main camera"},
                 Case{"call Ghost Bump", "no active object named \"Ghost\""},
                 Case{"call Player Fly", "offers no operation \"Fly\""}, Case{"call Player Bump x", "whole number"},
                 Case{"button hold Boost", "button needs down, up or tap"},
                 Case{"autopilot maybe", "autopilot needs on or off"}, Case{"tap Nowhere", "no interface control"},
                 // A typo must not pass as a press of nothing.
                 Case{"key tap Bogus", "unknown key \"Bogus\""}, Case{"key down Space", "unknown key \"Space\""},
                 Case{"button tap Bost", "unknown button \"Bost\""},
                 Case{"print setting \"a\"b", "a quoted word must end at a space"},
                 Case{"print setting a\"b\"", "a double quote inside the word"}}) {
    ScriptRun r = run(std::string("set setting Kept 7\n") + c.line + "\nprint setting Kept\n");
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.out, "") << c.line;
    EXPECT_NE(r.err.find("error: line 2: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // What was written before the bad line is in the store on disk.
    auto store = SettingsStore::open(dir_ / SettingsStore::kFileName);
    EXPECT_EQ(store->get_int("Kept"), 7) << c.line;
  }
}

// The Line Renderer object is active while a ball is pressed and inactive after the release, so
// the two prints must differ. The frames after each pointer line give the scene time to react
// before the state is printed.
TEST_F(ScriptTest, TheSpaceModeLoadsAndTakesPressesOnItsBalls) {
  ScriptRun r = run(
      "load space\n"
      "frames 40\n"
      "pointer down on \"Ball Player\"\n"
      "frames 2\n"
      "print object \"Line Renderer\"\n"
      "pointer up 0 0\n"
      "frames 2\n"
      "print object \"Line Renderer\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("object Line Renderer active=1"), 0u) << r.out;
  // The leading newline ties the match to the start of a later line, so the first printed line
  // cannot satisfy it.
  EXPECT_NE(r.out.find("\nobject Line Renderer active=0"), std::string::npos) << r.out;
}

// Builds its own Driver instead of calling run(), because the input state has to be read after the
// script has ended and run() destroys its Driver on return.
TEST_F(ScriptTest, KeyTapIsDownForExactlyOneFrame) {
  Options o;
  o.headless = true;
  o.data_dir = dir_.string();
  Driver d(o, nullptr);
  d.load("sample");
  std::istringstream in("key tap space\nframes 1\n");
  std::ostringstream out, err;
  ASSERT_EQ(run_script(d, in, out, err), 0);
  // The tap and the single frame leave the press visible here. Had the script run two frames, it
  // would already be gone.
  EXPECT_TRUE(d.input().key_went_down("space"));  // the frame that ran saw the press
  d.frame();                                      // and the next one sees it released
  EXPECT_FALSE(d.input().key_went_down("space"));
  EXPECT_FALSE(d.input().key_held("space"));
}

TEST_F(ScriptTest, CallAndButtonReachTheBehaviour) {
  // The frames after the tap let its release pass before the button goes down again; otherwise the
  // tap and the hold could merge into one press. The tap counts 1 and the three-frame hold counts
  // 1, which gives 2 boosts.
  ScriptRun r = run(
      "call Player Bump 5\ncall Player Bump\nbutton tap Boost\nframes 3\n"
      "button down Boost\nframes 3\nbutton up Boost\nframes 1\n"
      "print setting SampleBumps\nprint setting SampleBoosts\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // A missing argument is 0; each press is one "went down", however long it is held.
  EXPECT_EQ(r.out, "setting SampleBumps = 5\nsetting SampleBoosts = 2\n");
}

// Each case spoils the sample's button in one way and expects tap to stop the script with the
// matching reason. The last run leaves the button alone, which shows that the refusals come from
// the spoiling and not from the scene.
TEST_F(ScriptTest, TapSaysWhyAControlCannotBePressed) {
  struct Case {
    const char* what;
    std::function<void(Object&)> spoil;
    const char* message;
  } const cases[] = {
      {"off screen", [](Object& b) { b.get<RectTransform>()->anchored_position = {-4000, 0}; }, "is off screen"},
      {"not interactable", [](Object& b) { b.get<Button>()->interactable = false; }, "is not responsive"},
      {"disabled", [](Object& b) { b.get<Button>()->set_enabled(false); }, "is not responsive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options o;
    o.headless = true;
    o.data_dir = dir_.string();
    Driver d(o, nullptr);
    d.load("sample");
    // One frame runs before the button is spoilt, as in the unspoilt run at the end, so the two
    // differ only in the change made to the button.
    d.frame();
    c.spoil(*d.engine().scene().find("Bump Button"));
    std::istringstream in("tap \"Bump Button\"\nprint setting SampleBumps\n");
    std::ostringstream out, err;
    EXPECT_EQ(run_script(d, in, out, err), 2);
    EXPECT_NE(err.str().find("error: line 1: the control \"Bump Button\" " + std::string(c.message)), std::string::npos)
        << err.str();
  }
  // Unspoilt, the same tap presses it.
  ScriptRun r = run("frames 1\ntap \"Bump Button\"\nprint setting SampleBumps\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "setting SampleBumps = 1\n");
}

TEST_F(ScriptTest, PrintSettingsEscapesBytesThatAreNotPrintable) {
  // The C++ literals add a level of escaping: the script holds a real tab byte inside the quotes,
  // and two backslashes in the third name. Each hex escape ends at the space or backslash after
  // it, so the digits of the value are not drawn into it.
  ScriptRun r = run("set setting \"tab\there\" 1\nset setting caf\xc3\xa9 2\nset setting \"back\\\\slash\" 3\n"
                    "set setting bell\x07 4\nprint settings\nprint setting caf\xc3\xa9\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Escaping works byte by byte, so the two-byte UTF-8 letter becomes two escapes. The list comes
  // out ordered by name and not in the order of setting, and printing a single setting escapes its
  // name in the same way.
  EXPECT_EQ(r.out,
            "setting back\\\\slash = 3\n"
            "setting bell\\x07 = 4\n"
            "setting caf\\xc3\\xa9 = 2\n"
            "setting tab\\x09here = 1\n"
            "setting caf\\xc3\\xa9 = 2\n");
}

TEST(Words, QuotedWordsHoldSpacesAndEscapes) {
  std::vector<std::string> w;
  std::string e;
  ASSERT_TRUE(split_words(R"(print object "Main Camera")", w, e));
  EXPECT_EQ(w, (std::vector<std::string>{"print", "object", "Main Camera"}));
  ASSERT_TRUE(split_words(R"(set setting "say \"hi\"" 1)", w, e));
  // w still held three words from the call before. If split_words appended instead of replacing,
  // w[2] would be Main Camera here.
  EXPECT_EQ(w[2], "say \"hi\"");
  EXPECT_FALSE(split_words("print \"open", w, e));
}

}  // namespace
}  // namespace bb::app
