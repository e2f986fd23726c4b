/*
 * Builds an Options from the command line and supplies the help text. The parser walks the
 * arguments once, from left to right, writing over the defaults, so a repeated option keeps its
 * last value. The first bad argument ends the walk with a message and no Options, even if help was
 * asked for earlier. Options are checked one at a time, and how they combine is left to the
 * caller.
 */
#include "app/options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace bb::app {

namespace {

template <class T>
bool parse_number(std::string_view s, T& out) {
  // The whole text must be consumed: "12x" stores 12 in the output but still fails, because the
  // end pointer stops at the x. Empty text, a leading space or plus sign, and values too large for
  // T fail as well. Callers must therefore ignore the output after a false result.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && p == s.data() + s.size();
}

// The conversion throws when there is no number or it is out of range, and the catch turns that
// into false. Comparing the used length rejects "5s". Text such as "nan" and "inf" does pass, so
// the caller has to check the range.
bool parse_double(std::string_view s, double& out) {
  try {
    size_t used = 0;
    std::string str(s);
    out = std::stod(str, &used);
    return used == str.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

bool is_frame_rate(int hz) { return hz == 60 || hz == 90 || hz == 120 || hz == 144; }

// The defaults and limits quoted here are plain text. A change to Options, to the checks in
// parse_options() or to the 600 frames in main() has to be repeated by hand.
std::string usage() {
  return "usage: blockbeat [options]\n"
         "  --headless            run without window or audio device (fixed 1/60 s frames)\n"
         "  --script FILE         run an automation script (\"-\" reads standard input)\n"
         "  --seed N              seed of the random generator (default 1)\n"
         "  --data-dir DIR        folder for the settings store (default: XDG data home)\n"
         "  --scene NAME          scene to open (default main)\n"
         "  --ads-config FILE     ad identifiers and desktop ad network settings (see docs/ads.md)\n"
         "  --frames N            headless without a script: frames to run (default 600)\n"
         "  --size WxH            window size, or the simulated screen when headless (default 1280x720)\n"
         "  --frame-rate HZ       drawn frames a second: 60, 90, 120 or 144 (headless: the simulated\n"
         "                        display; default 60, or the display's rate in an interactive window)\n"
         "  --frame-log FILE      write the times of every drawn frame to FILE (docs/automation.md)\n"
         "  --render-thread on|off  draw on a thread of its own (default on) or on the main thread\n"
         "  --autopilot           let the autopilot play one run (with --headless: print its result)\n"
         "  --level N             autopilot: level to play (0 endless, 1-16, 100 extreme)\n"
         "                        (with --scene space: the space mode's autopilot plays instead)\n"
         "  --seconds T           autopilot: game seconds to play at most (default 60)\n"
         "  --skin K              autopilot: the skin to wear, 0 to 6 (default 0)\n"
         "  --help                show this text\n"
         "The data folder can also be set with the BLOCKBEAT_DATA_DIR environment variable.\n";
}

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument whatever it looks like, so "--script --headless" names a script
    // called "--headless". Advancing the loop's own index keeps the value from being read again as
    // an option.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = "option " + std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    // A value naming a file or folder, which may not be empty.
    auto path = [&](std::optional<std::string>& out, const char* what) {
      if (!value(v)) return false;
      if (v.empty()) {
        error = std::string(a) + " needs " + what;
        return false;
      }
      out = std::string(v);
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--script") {
      if (!value(v)) return std::nullopt;
      o.script = std::string(v);
    } else if (a == "--data-dir") {
      if (!path(o.data_dir, "a folder")) return std::nullopt;
    } else if (a == "--ads-config") {
      if (!path(o.ads_config, "a file")) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(v)) return std::nullopt;
      o.scene = std::string(v);
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // The seed is an unsigned 64-bit number, so "-1" is refused rather than wrapped round to a
      // huge value.
      if (!parse_number(v, o.seed)) {
        error = "--seed needs a whole number, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
      // Tells an explicit "--seed 1" apart from the default, which is also 1.
      o.seed_given = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // Refusing negative numbers keeps -1 free to mean that no count was given; 0 is accepted.
      if (!parse_number(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of frames, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      // Only the form is checked here; the number is not compared with the levels listed in the
      // help.
      if (!parse_number(v, o.level)) {
        error = "--level needs a level number, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--seconds") {
      if (!value(v)) return std::nullopt;
      // Written as a negated comparison because NaN fails every comparison: a plain "less than 0"
      // test would let "nan" through. Infinity is caught by the upper limit, and exactly 1e6 is
      // still allowed.
      if (!parse_double(v, o.seconds) || !(o.seconds >= 0) || o.seconds > 1e6) {
        error = "--seconds needs a number of seconds, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--skin") {
      if (!value(v)) return std::nullopt;
      if (!parse_number(v, o.skin) || o.skin < 0 || o.skin > 6) {
        error = "--skin needs a skin number from 0 to 6, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--frame-rate") {
      if (!value(v)) return std::nullopt;
      // Typing 0 is an error, although Options uses 0 to record that no rate was given.
      if (!parse_number(v, o.frame_rate) || !is_frame_rate(o.frame_rate)) {
        error = "--frame-rate needs 60, 90, 120 or 144, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
    } else if (a == "--frame-log") {
      if (!path(o.frame_log, "a file")) return std::nullopt;
    } else if (a == "--render-thread") {
      if (!value(v)) return std::nullopt;
      if (v != "on" && v != "off") {
        error = "--render-thread needs on or off, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
      o.render_thread = v == "on";
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      // "1280x720" splits at position 4 into "1280" and "720". "800x600x2" leaves "600x2" for the
      // height, which fails to parse. The missing-x test must come first, since npos + 1 wraps to
      // 0 and would read the whole text as the height. Both sides may be 64 to 16384 inclusive.
      auto x = v.find('x');
      if (x == std::string_view::npos || !parse_number(v.substr(0, x), o.width) ||
          !parse_number(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64 || o.width > 16384 ||
          o.height > 16384) {
        error = "--size needs WIDTHxHEIGHT in pixels, not \"" + std::string(v) + "\"";
        return std::nullopt;
      }
    } else {
      // Names are compared whole, so the joined form "--frames=5" also ends up here.
      error = "unknown option \"" + std::string(a) + "\" (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace bb::app
