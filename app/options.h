#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace bb::app {

/// Command-line options of `blockbeat`. See `blockbeat --help`.
struct Options {
  bool headless = false;
  bool help = false;
  uint64_t seed = 1;
  bool seed_given = false;
  std::optional<std::string> script;    ///< a file, or "-" for standard input
  std::optional<std::string> data_dir;
  std::optional<std::string> ads_config;  ///< an ad configuration file over the shipped defaults
  std::string scene = "main";
  int frames = -1;                      ///< headless without a script: frames to run (default 600)
  int width = 1280, height = 720;       ///< window size (headless: the simulated screen)
  /// Drawn frames a second: 60, 90, 120 or 144; 0 when not given (headless and scripts: 60, an
  /// interactive window: the display's rate when it is one of those, else 60).
  int frame_rate = 0;
  std::optional<std::string> frame_log; ///< file for one line of timings per drawn frame
  bool render_thread = true;            ///< a window draws on a thread of its own
  // Autopilot runs.
  bool autopilot = false;
  int level = 0;
  double seconds = 60;
  int skin = 0;  ///< the skin the autopilot's character wears (0 to 6), owned for the run
};

/// Parses argv. On a bad argument returns nothing and sets `error` to a one-line message.
std::optional<Options> parse_options(int argc, char** argv, std::string& error);

/// The drawn frame rates --frame-rate accepts.
bool is_frame_rate(int hz);

/// The text printed by --help.
std::string usage();

}  // namespace bb::app
