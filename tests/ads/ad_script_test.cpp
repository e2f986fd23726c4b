// The automation lines for ads on the headless game: set the network's answer, read the ad
// states, close a shown ad; bad lines stop the script with a clear error.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/driver.h"
#include "app/script.h"

namespace bb::app {
namespace {

struct ScriptResult {
  int status;
  std::string out, err;
};

// Plays one script on a new headless driver with the main scene loaded, and hands back the status
// and both streams. The process id in the folder name keeps test processes that run side by side
// out of each other's data, and clearing the folder first lets each call begin without saved data.
ScriptResult run(const std::string& script) {
  const auto dir = std::filesystem::temp_directory_path() / ("bb_ad_script_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  Options o;
  o.headless = true;
  o.data_dir = dir.string();
  ScriptResult r;
  {
    // The driver's block ends before the folder is removed, so the driver is destroyed while its
    // data folder is still there.
    Driver d(o, nullptr);
    d.load("main");
    std::istringstream in(script);
    std::ostringstream out, err;
    r.status = run_script(d, in, out, err);
    r.out = out.str();
    r.err = err.str();
  }
  std::filesystem::remove_all(dir);
  return r;
}

TEST(AdScript, AnswersStatesAndClose) {
  ScriptResult r = run(
      "frames 2\n"
      "print ads\n"
      "ads loaded\n"
      "call Ads RequestInterstitial\n"
      "frames 1\n"
      "print ads\n"
      "call \"Ad Tests\" showvideo\n"
      "print ads\n"
      "close ad\n"
      "frames 1\n"
      "print ads\n"
      "ads failed\n"
      "call Ads RequestBanner\n"
      "print ads\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Five prints give five lines; the other commands write nothing to this stream. The first line
  // already shows an interstitial loading, although the script has requested none by then.
  EXPECT_EQ(r.out,
            "ads interstitial=loading banner=none video=none\n"
            "ads interstitial=loaded banner=none video=none\n"
            "ads interstitial=shown banner=none video=none\n"
            "ads interstitial=loading banner=none video=none\n"  // the next one, requested at the close
            "ads interstitial=loading banner=loading video=none\n");
}

TEST(AdScript, BadLinesStopTheScript) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {{"ads sometimes\n", "error: line 1: ads needs loaded, failed or never, not \"sometimes\""},
               {"ads\n", "error: line 1: usage: ads loaded|failed|never"},
               {"close ad\n", "error: line 1: no ad is shown"},
               {"close door\n", "error: line 1: usage: close ad"},
               {"print ads now\n", "error: line 1: usage: print ads"}};
  for (const Case& c : cases) {
    ScriptResult r = run(c.line);
    EXPECT_EQ(r.status, 2) << c.line;
    // The expected text is searched for, not compared whole, so other words on the error stream do
    // not fail a case.
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace bb::app
