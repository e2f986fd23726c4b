#pragma once
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace bb {
class Object;
class UiSystem;
}

namespace bb::app {

class Autopilot;
class SpaceAutopilot;
class Driver;

/// Executes automation commands against a running game (docs/automation.md).
class Automation {
 public:
  Automation(Driver& driver, std::ostream& out);
  ~Automation();
  /// Runs one command (already split into words). False with `error` set for a bad command.
  bool run(const std::vector<std::string>& words, std::string& error);
  bool quit_requested() const { return quit_; }

 private:
  using Handler = std::function<bool(const std::vector<std::string>&, std::string&)>;
  void add(std::string verb, Handler h) { commands_[std::move(verb)] = std::move(h); }
  bool run_frames(long n, std::string& error);
  /// Drawn frames up to and including the next one that runs a frame of the rules; false when the
  /// window closed.
  bool run_rules_frame();
  /// `down`, `up` or `tap` (down for the next frame, up after it) through `set`.
  bool press(const char* what, const std::string& how, const std::function<void(bool)>& set, std::string& error);
  Object* find_any(const std::string& name) const;
  /// A virtual button some key or on-screen control of the scene presses.
  bool knows_button(const std::string& name) const;
  /// False with `error` set when a press at `at` would not reach the control `name`: off screen,
  /// not responsive, or under another control.
  bool tap_reaches(const UiSystem& ui, const std::string& name, Vec2 at, std::string& error) const;

  Driver& driver_;
  std::ostream& out_;
  std::map<std::string, Handler> commands_;
  std::unique_ptr<Autopilot> autopilot_;  // made at the first "autopilot on"
  std::unique_ptr<SpaceAutopilot> space_pilot_;  // the same, in the scene "space"
  bool quit_ = false;
};

/// Shortest text that reads back as the same float ("0.5", "125.7", "3").
std::string format_float(float v);

}  // namespace bb::app
