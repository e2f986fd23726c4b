/*
 * Maps the first word of a script line to a handler that checks its arguments, then steps frames,
 * queues input, changes settings, prints state or hands over to a pilot. The constructor fills the
 * table and run looks the verb up in it. False means the command failed, with the reason in
 * `error`; a closed window is no failure but sets `quit_`, which quit_requested reports. The key,
 * button and pointer commands queue input without running a frame, so a later command has to run
 * the frames that use it, while tap runs its own.
 */
#include "app/automation.h"

#include <charconv>
#include <climits>
#include <optional>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/ad_commands.h"
#include "app/autopilot.h"
#include "app/space_autopilot.h"
#include "app/key_names.h"
#include "app/driver.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera_component.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_zone_control.h"
#include "engine/ui/ui_system.h"
#include "game/player/player_power.h"
#include "game/skins/skin_catalogue.h"
#include "game/skins/tex_anim_handler.h"
#include "engine/ui/virtual_button_control.h"

namespace bb::app {

namespace {

// Accepts a number only if it fills the whole word: "12x", "+5" and an empty word all fail, and so
// does a value too large for long. `out` is left unset on such failures, so callers test the
// result before they read it.
bool parse_int(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && p == s.data() + s.size();
}

bool parse_float(const std::string& s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also reads "inf" and "nan", which would pass the callers' range checks or spread
  // through positions, so only finite values count as parsed.
  return ec == std::errc{} && p == s.data() + s.size() && std::isfinite(out);
}

std::string fixed3(double v) {
  char buf[64];
  // The limit is half of the last printed digit: -0.0004 would round to zero but keep its sign.
  if (std::fabs(v) < 0.0005) v = 0;  // no "-0.000"
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// Line breaks inside a text print as \n so that every answer stays on one line.
std::string one_line(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// A settings key as bytes may hold anything; print it so that one entry stays one readable line:
// bytes outside printable ASCII as \xNN, the backslash doubled.
std::string printable_key(const std::string& key) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char ch : key) {
    // Plain char may be signed. Without the cast a byte such as 0xC3 would be negative, and the
    // shift below would index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    // Doubling the backslash keeps a key that really contains the four characters \x41 distinct
    // from an escaped byte.
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      // High half first, then low half: byte 0xC3 gives c and 3, printed as \xc3.
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += ch;
    }
  }
  return out;
}

// `n` counts the verb too, so a command with one argument asks for 2.
bool want(const std::vector<std::string>& w, size_t n, const char* usage, std::string& error) {
  if (w.size() == n) return true;
  error = std::string("usage: ") + usage;
  return false;
}

// The skin the skin handler shows, whether it is owned, and the special-power flags as the last
// frame left them: `skin INDEX name="NAME" owned=0|1 powers=BITS` (Fire, Beam, Eye, Life,
// SlowMo, Ufo, Skull), or `skin missing` without a handler showing a skin.
std::string skin_line(Scene& scene, const SettingsStore& store) {
  const game::TexAnimHandler* handler = scene.find_first<game::TexAnimHandler>();
  // A missing handler and a handler that shows nothing both end up negative here, which also keeps
  // a negative index away from the kSkins lookup below.
  const int k = handler ? handler->shown() : -1;
  if (k < 0) return "skin missing";
  using P = game::PlayerPower;
  std::string bits;
  // One digit per flag in the order listed, so Fire and Life together print 1001000.
  for (bool flag : {P::Fire, P::Beam, P::Eye, P::Life, P::SlowMo, P::Ufo, P::Skull}) bits += flag ? '1' : '0';
  return "skin " + std::to_string(k) + " name=\"" + std::string(game::kSkins[static_cast<size_t>(k)].name) +
         "\" owned=" + (game::TexAnimHandler::owned(store, k) ? "1" : "0") + " powers=" + bits;
}

}  // namespace

std::string format_float(float v) {
  char buf[64];
  // Without a precision argument to_chars writes the shortest text that reads back to the same
  // float. It adds no terminating zero, so the string is built from the range up to `p`.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc{} ? std::string(buf, p) : "0";
}

// Handlers receive the whole line, verb included, so their arguments start at w[1]. They capture
// `this` and reach the driver and the stream through references, so both must outlive this object.
// Adding a verb twice replaces the earlier handler.
Automation::Automation(Driver& driver, std::ostream& out) : driver_(driver), out_(out) {
  add("seed", [this](const auto& w, std::string& e) {
    long n;
    if (!want(w, 2, "seed N", e)) return false;
    // The comma expression stores the message and then returns false; the same form is used for
    // errors throughout these handlers. The sign is checked here because the cast below would turn
    // -1 into a huge seed.
    if (!parse_int(w[1], n) || n < 0) return e = "seed needs a whole number, not \"" + w[1] + "\"", false;
    driver_.engine().reseed(static_cast<uint64_t>(n));
    return true;
  });
  add("load", [this](const auto& w, std::string& e) {
    if (!want(w, 2, "load SCENE", e)) return false;
    if (!driver_.load(w[1])) return e = "no scene named \"" + w[1] + "\"", false;
    return true;
  });
  add("frames", [this](const auto& w, std::string& e) {
    long n;
    if (!want(w, 2, "frames N", e)) return false;
    if (!parse_int(w[1], n) || n < 0 || n > 100'000'000)
      return e = "frames needs a whole number of frames, not \"" + w[1] + "\"", false;
    return run_frames(n, e);
  });
  add("seconds", [this](const auto& w, std::string& e) {
    float s;
    if (!want(w, 2, "seconds S", e)) return false;
    if (!parse_float(w[1], s) || s < 0 || s > 1e6f)
      return e = "seconds needs a number of seconds, not \"" + w[1] + "\"", false;
    // Without a window, time is counted in frames rather than waited for, so the run does not
    // depend on the machine's speed: 2.5 seconds at a frame rate of 60 is 150 frames.
    if (!driver_.windowed()) return run_frames(std::lround(static_cast<double>(s) * driver_.frame_rate()), e);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
    // With a window, frames run until the wall clock passes the deadline, so the number of frames
    // varies and the last one may end a little late. A closed window ends the wait and still
    // returns true, because the command itself was valid.
    while (std::chrono::steady_clock::now() < until)
      if (!driver_.frame()) return quit_ = true, true;
    return true;
  });
  add("key", [this](const auto& w, std::string& e) {
    if (!want(w, 3, "key down|up|tap KEY", e)) return false;
    // Checked before anything is queued, so a misspelt key stops the command instead of going into
    // the input as a press that nothing listens for.
    if (!is_key_name(w[2])) return e = "unknown key \"" + w[2] + "\"", false;
    Input& in = driver_.input();
    // The key name is copied into the function because a tap calls it again in a later frame, when
    // the words of this line may be gone.
    return press("key", w[1], [&in, key = w[2]](bool down) { in.queue_key(key, down); }, e);
  });
  add("pointer", [this](const auto& w, std::string& e) {
    if (!want(w, 4, "pointer down|up|move X Y, or pointer down|up|move on OBJECT", e)) return false;
    Vec2 at;
    if (w[2] == "on") {
      // Where a world object is on the screen now, seen through the main camera.
      const Object* o = driver_.engine().scene().find(w[3]);
      const Camera* cam = Camera::main(driver_.engine().scene());
      if (!o || !cam) return e = "no active object named \"" + w[3] + "\" seen by a main camera", false;
      const Vec3 s = cam->world_to_screen_point(o->position());
      // The place is worked out once, now. An object that moves before the event is handled is not
      // followed.
      at = {s.x, s.y};
    } else if (!parse_float(w[2], at.x) || !parse_float(w[3], at.y)) {
      return e = "pointer needs X and Y in pixels", false;
    }
    Input& in = driver_.input();
    // `at` is captured by value, since the queued function may run after this handler has
    // returned.
    if (w[1] == "down") driver_.queue_input([&in, at] { in.queue_pointer(true, at); });
    else if (w[1] == "up") driver_.queue_input([&in, at] { in.queue_pointer(false, at); });
    else if (w[1] == "move") driver_.queue_input([&in, at] { in.queue_pointer_move(at); });
    else return e = "pointer needs down, up or move, not \"" + w[1] + "\"", false;
    return true;
  });
  add("set", [this](const auto& w, std::string& e) {
    if (w.size() != 4 || w[1] != "setting") return e = "usage: set setting KEY VALUE", false;
    const std::string& v = w[3];
    // The decimal point alone chooses the stored type: "1.0" is stored as a float, "1" as an
    // integer, and "1e5" is refused because it has no point and is not a whole number.
    if (v.find('.') != std::string::npos) {
      float f;
      if (!parse_float(v, f)) return e = "\"" + v + "\" is not a number", false;
      driver_.settings().set_float(w[2], f);
    } else {
      long n;
      // long is wider than int on some platforms, so the range is checked before the cast, which
      // could otherwise change the value.
      if (!parse_int(v, n) || n < INT32_MIN || n > INT32_MAX)
        return e = "\"" + v + "\" is not a whole number (write a decimal point for a float)", false;
      driver_.settings().set_int(w[2], static_cast<int>(n));
    }
    return true;
  });
  add("print", [this](const auto& w, std::string& e) {
    if (w.size() < 2)
      return e = "usage: print setting KEY | settings | object NAME | text NAME | music | sounds | ads | time | skin",
             false;
    const std::string& what = w[1];
    SettingsStore& st = driver_.settings();
    if (what == "setting") {
      if (!want(w, 3, "print setting KEY", e)) return false;
      // The entries are searched for the stored kind, so that the value is read with the matching
      // getter. A key without an entry takes the integer path.
      bool is_float = false;
      for (const auto& en : st.entries())
        if (en.key == w[2]) is_float = en.kind == SettingsStore::Kind::Float;
      out_ << "setting " << printable_key(w[2]) << " = "
           << (is_float ? format_float(st.get_float(w[2])) : std::to_string(st.get_int(w[2]))) << "\n";
    } else if (what == "settings") {
      if (!want(w, 2, "print settings", e)) return false;
      for (const auto& en : st.entries())
        out_ << "setting " << printable_key(en.key) << " = "
             << (en.kind == SettingsStore::Kind::Float ? format_float(en.float_value)
                                                       : std::to_string(en.int_value))
             << "\n";
    } else if (what == "object") {
      if (!want(w, 3, "print object NAME", e)) return false;
      Object* o = find_any(w[2]);
      if (!o) {
        // A missing object is an answer, not an error: the line is printed and the command
        // succeeds. The text, music and skin queries do the same.
        out_ << "object " << w[2] << " missing\n";
      } else {
        Vec3 p = o->position();
        out_ << "object " << w[2] << " active=" << (o->active() ? 1 : 0) << " tag=" << o->tag() << " position=("
             << fixed3(p.x) << ", " << fixed3(p.y) << ", " << fixed3(p.z) << ")\n";
      }
    } else if (what == "text") {
      if (!want(w, 3, "print text NAME", e)) return false;
      Object* o = find_any(w[2]);
      const Text* t = o ? o->get<Text>() : nullptr;
      if (!t) out_ << "text " << w[2] << " missing\n";
      else out_ << "text " << w[2] << " = " << one_line(t->text()) << "\n";
    } else if (what == "music") {
      if (!want(w, 2, "print music", e)) return false;
      // The music source is the audio source on the main camera.
      Object* cam = find_any("Main Camera");
      const AudioSource* src = cam ? cam->get<AudioSource>() : nullptr;
      if (!src) {
        out_ << "music missing\n";
      } else {
        const std::string clip = src->clip() ? src->clip()->name : "none";
        out_ << "music " << clip << " loop=" << (src->loop() ? 1 : 0) << " pitch=" << format_float(src->pitch())
             << " volume=" << format_float(src->volume()) << " playing=" << (src->is_playing() ? 1 : 0) << "\n";
      }
    } else if (what == "sounds") {
      if (!want(w, 2, "print sounds", e)) return false;
      AudioSystem* audio = driver_.engine().system<AudioSystem>();
      out_ << "sounds";
      // The separator changes after the first name, giving "sounds a, b" for two names and just
      // "sounds" for none or without an audio system.
      const char* sep = " ";
      if (audio)
        for (const std::string& name : audio->take_one_shots()) {
          out_ << sep << name;
          sep = ", ";
        }
      out_ << "\n";
    } else if (what == "ads") {
      if (!want(w, 2, "print ads", e)) return false;
      return print_ads(driver_, out_, e);
    } else if (what == "time") {
      if (!want(w, 2, "print time", e)) return false;
      Time& t = driver_.engine().time();
      out_ << "time " << fixed3(t.game_time) << " scale " << format_float(t.scale) << "\n";
    } else if (what == "skin") {
      if (!want(w, 2, "print skin", e)) return false;
      out_ << skin_line(driver_.engine().scene(), st) << "\n";
    } else {
      return e = "cannot print \"" + what + "\"", false;
    }
    return true;
  });
  add("button", [this](const auto& w, std::string& e) {
    if (!want(w, 3, "button down|up|tap NAME", e)) return false;
    // Both on-screen controls and key bindings count as known. The check comes first so that a
    // wrong name fails even for "up".
    if (!knows_button(w[2])) return e = "unknown button \"" + w[2] + "\"", false;
    Input& in = driver_.input();
    return press("button", w[1], [&in, name = w[2]](bool down) { in.queue_button(name, down); }, e);
  });
  add("call", [this](const auto& w, std::string& e) {
    if (w.size() != 3 && w.size() != 4) return e = "usage: call OBJECT OPERATION [INT]", false;
    // An empty optional tells the object that no argument was given, which is different from
    // passing 0.
    std::optional<int> arg;
    if (w.size() == 4) {
      long n;
      if (!parse_int(w[3], n) || n < INT_MIN || n > INT_MAX)
        return e = "call needs a whole number as its argument, not \"" + w[3] + "\"", false;
      arg = static_cast<int>(n);
    }
    // Exactly as a bound control: the target is found among active objects.
    Object* o = driver_.engine().scene().find(w[1]);
    if (!o) return e = "no active object named \"" + w[1] + "\"", false;
    if (!o->call(w[2], arg)) return e = "\"" + w[1] + "\" offers no operation \"" + w[2] + "\"", false;
    return true;
  });
  add("screenshot", [this](const auto& w, std::string& e) {
    if (!want(w, 2, "screenshot FILE", e)) return false;
    RenderSystem* rs = driver_.engine().system<RenderSystem>();
    // A headless run logs the request and reports success, so a script that takes screenshots does
    // not stop there.
    if (!driver_.windowed() || !rs) {
      debug_log("screenshot " + w[1] + " skipped: a headless run draws no pixels");
      return true;
    }
    if (!rs->screenshot(w[1])) return e = "cannot write the screenshot \"" + w[1] + "\"", false;
    return true;
  });
  add("tap", [this](const auto& w, std::string& e) {
    if (!want(w, 2, "tap NAME", e)) return false;
    UiSystem* ui = driver_.engine().system<UiSystem>();
    std::optional<Vec2> at = ui ? ui->centre_of(w[1]) : std::nullopt;
    if (!at) return e = "no interface control named \"" + w[1] + "\" on screen", false;
    // Tested before any input is queued, so a refused tap leaves no pointer held down.
    if (!tap_reaches(*ui, w[1], *at, e)) return false;
    // Through the real pointer path: down for one frame of the rules, up in the next, at the
    // control's centre.
    Input& in = driver_.input();
    const Vec2 p = *at;
    driver_.queue_input([&in, p] { in.queue_pointer(true, p); });
    // The release is queued only after a frame of the rules has run with the pointer down; queued
    // together, both could fall into the same frame. If the window closes meanwhile, the release
    // is dropped and `quit_` is already set.
    if (!run_rules_frame()) return true;
    driver_.queue_input([&in, p] { in.queue_pointer(false, p); });
    run_rules_frame();
    return true;
  });
  add("autopilot", [this](const auto& w, std::string& e) {
    if (!want(w, 2, "autopilot on|off", e)) return false;
    if (w[1] != "on" && w[1] != "off") return e = "autopilot needs on or off, not \"" + w[1] + "\"", false;
    // The space mode has a pilot of its own; the one of the scene open now plays.
    if (driver_.engine().scene_name() == "space") {
      // This pilot is made even for "off", whereas the one below is not made until it is first
      // switched on.
      if (!space_pilot_) space_pilot_ = std::make_unique<SpaceAutopilot>(driver_);
      if (w[1] == "on") space_pilot_->attach();
      space_pilot_->set_enabled(w[1] == "on");
      return true;
    }
    if (!autopilot_) {
      if (w[1] == "off") return true;
      autopilot_ = std::make_unique<Autopilot>(driver_);
    }
    // Attaching sets the driver's before-frame hook to this pilot, and is repeated for each "on"
    // because the other pilot may have been attached since. "off" leaves the hook alone; the
    // pilot's before_frame then returns at once.
    if (w[1] == "on") autopilot_->attach();
    autopilot_->set_enabled(w[1] == "on");
    return true;
  });
  add("ads", [this](const auto& w, std::string& e) { return ads_answer_command(driver_, w, e); });
  add("close", [this](const auto& w, std::string& e) { return close_ad_command(driver_, w, e); });
  add("quit", [this](const auto& w, std::string& e) {
    if (!want(w, 1, "quit", e)) return false;
    quit_ = true;
    return true;
  });
}

// Defined here because the header only forward-declares the two pilot classes, and deleting them
// through unique_ptr needs their full definitions.
Automation::~Automation() = default;

bool Automation::press(const char* what, const std::string& how, const std::function<void(bool)>& set,
                       std::string& error) {
  if (how == "down") {
    set(true);
  } else if (how == "up") {
    set(false);
  } else if (how == "tap") {
    set(true);
    // `set` refers to a temporary made for this call, so the release keeps its own copy to use
    // after the next frame.
    driver_.release_after_next_frame([set] { set(false); });
  } else {
    error = std::string(what) + " needs down, up or tap, not \"" + how + "\"";
    return false;
  }
  return true;
}

// `words` must hold at least the verb, since words[0] is read without a check; blank lines have to
// be dropped by the caller.
bool Automation::run(const std::vector<std::string>& words, std::string& error) {
  auto it = commands_.find(words[0]);
  if (it == commands_.end()) {
    error = "unknown command \"" + words[0] + "\"";
    return false;
  }
  return it->second(words, error);
}

// Stops at the first frame that reports a closed window and still returns true; `quit_` carries
// that news. Zero frames do nothing.
bool Automation::run_frames(long n, std::string&) {
  for (long i = 0; i < n; ++i)
    if (!driver_.frame()) {
      quit_ = true;
      break;
    }
  return true;
}

bool Automation::knows_button(const std::string& name) const {
  // Bindings are asked first. The scan that follows does not look at whether an object is active,
  // so a control that is hidden for now still makes its button known.
  if (driver_.input().has_binding(name)) return true;
  // A button pressed only by an on-screen control of this scene.
  for (Object* o : driver_.engine().scene().objects())
    if (const auto* control = o ? o->get<VirtualButtonControl>() : nullptr; control && control->button == name)
      return true;
  return false;
}

bool Automation::tap_reaches(const UiSystem& ui, const std::string& name, Vec2 at, std::string& error) const {
  const Engine& engine = driver_.engine();
  // The far edges are excluded: on a screen 960 wide, x = 959.5 is inside and x = 960 is off.
  if (at.x < 0 || at.y < 0 || at.x >= static_cast<float>(engine.screen_width()) ||
      at.y >= static_cast<float>(engine.screen_height())) {
    error = "the control \"" + name + "\" is off screen (its centre is at " + fixed3(at.x) + ", " + fixed3(at.y) +
            " on a " + std::to_string(engine.screen_width()) + "x" + std::to_string(engine.screen_height()) +
            " screen)";
    return false;
  }
  // A touch zone answers through Input's zones, not the interface's hit test.
  for (const Object* o : driver_.engine().scene().objects())
    if (o && o->active() && o->name() == name && o->get<TouchZoneControl>()) return true;
  // What catches the press is the control, a part of it, or the control it is part of.
  auto belongs = [&](const Object* caught) {
    // Upwards from what caught the press: a label inside the button "Play" belongs to "Play".
    for (const Object* p = caught; p; p = p->parent())
      if (p->name() == name) return true;
    // The other direction: if the name is that of a label and its parent button caught the press,
    // the button is an ancestor of the named object and the tap counts. All active objects of that
    // name are tried, as names may repeat.
    for (const Object* c : driver_.engine().scene().objects())
      if (c && c->active() && c->name() == name)
        for (const Object* p = c->parent(); p; p = p->parent())
          if (p == caught) return true;
    return false;
  };
  // Responsive controls are asked first. A hit settles the matter either way: it belongs to the
  // named control, or it covers it.
  if (Object* control = ui.pick(at)) {
    if (belongs(control)) return true;
    error = "the control \"" + name + "\" is covered by \"" + control->name() + "\"";
    return false;
  }
  // No responsive control there: a plain interface object may still take the press.
  const Object* caught = ui.pick_target(at);
  // Set when the caught object or an ancestor carries a button component. Since pick found no
  // responsive control at this point, such a button would not react to the press, and the tap must
  // be refused although the right object was hit.
  bool is_control = false;
  for (const Object* p = caught; p && !is_control; p = p->parent())
    is_control = p->get<Button>() || p->get<VirtualButtonControl>();
  if (caught && belongs(caught) && !is_control) return true;
  // Something foreign in front is reported by name. The other message covers both a button that
  // does not respond and a point where nothing takes the press.
  if (caught && !belongs(caught))
    error = "the control \"" + name + "\" is covered by \"" + caught->name() + "\"";
  else
    error = "the control \"" + name + "\" is not responsive (disabled or not interactable)";
  return false;
}

bool Automation::run_rules_frame() {
  do {
    // The assignment sets `quit_` and its negated value is the false to return. The loop is needed
    // because a drawn frame may pass without a frame of the rules; at least one frame is always
    // attempted.
    if (!driver_.frame()) return !(quit_ = true);
  } while (!driver_.ran_rules());
  return true;
}

Object* Automation::find_any(const std::string& name) const {
  Scene& s = driver_.engine().scene();
  // An active object wins over an inactive one with the same name, so the full list is searched
  // only when the scene's own lookup finds nothing.
  if (Object* o = s.find(name)) return o;
  // Also report inactive objects (as active=0).
  for (Object* o : s.objects())
    if (o && o->name() == name) return o;
  return nullptr;
}

}  // namespace bb::app
