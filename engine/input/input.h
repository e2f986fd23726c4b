#pragma once
// Input: the primary pointer, keys, named virtual buttons and indexed touch zones, as the game
// reads them in a frame. Raw events (from the window or from automation) are queued and applied
// at the input phase, so every reader of one frame sees the same state.
//
// "Went down this frame" is true for exactly one frame per press. Key names are lower case
// ("space", "escape", "left", "a", "1", ...); see docs/controls.md.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/input/name_set.h"

namespace bb {

/// A screen rectangle in pixels, origin bottom-left.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

class Input : public System {
 public:
  Input();
  // --- raw events (applied at the next input phase, in order) ---
  void queue_key(std::string key, bool down);
  /// The primary pointer (first touch or left mouse button) pressed or released at `pos`.
  void queue_pointer(bool down, Vec2 pos);
  void queue_pointer_move(Vec2 pos);
  /// A finger of a touch screen going down, moving or lifting, in pixels. The first finger down
  /// while the primary pointer is free is the primary pointer until it lifts; every other finger
  /// presses the touch zone it lands on (held while it stays on it, a tap when it lifts there),
  /// and one that lands on no zone presses the second-touch button (set_second_touch_button).
  void queue_touch(int64_t finger, bool down, Vec2 pos);
  void queue_touch_move(int64_t finger, Vec2 pos);
  /// The window gained (true) or lost (false) the player's attention: focus, minimised, the app
  /// sent to the background.
  void queue_focus(bool focused);
  /// An on-screen control or automation pressing or releasing a virtual button.
  void queue_button(std::string name, bool down);
  /// Presses `key` in the next frame and releases it in the frame after.
  void simulate_key_press(std::string key);
  /// Presses or releases a virtual button at once, in this frame's state: for on-screen controls
  /// that read the pointer in the input phase (after this system's own input phase).
  void set_button_now(std::string name, bool down);

  // --- configuration ---
  /// The virtual button `button` is also pressed by `key`.
  void bind_key(std::string button, std::string key);
  /// True when some key presses the virtual button `button` (a name the input configuration knows).
  bool has_binding(std::string_view button) const;
  /// Touch zone `index` covers `rect` (set each frame by the on-screen controller; an empty rect removes it).
  void set_touch_zone(int index, ScreenRect rect);
  void clear_touch_zones() { zones_.clear(); }
  /// Lays the touch zones out (with set_touch_zone) for the on-screen controller: called in the
  /// input phase only when a press or touch is to be applied or is held, the only times the zones'
  /// places are read, so an idle frame lays nothing out.
  void set_touch_zone_source(std::function<void()> lay_out) { zone_source_ = std::move(lay_out); }
  /// A finger other than the primary pointer that lands on no touch zone (or on the zone
  /// `also_zone`, which it presses as well) presses the virtual button `name` while it is down,
  /// when it lands above `min_height` of the screen (0 to 1, from the bottom) or on `also_zone`.
  /// An empty name turns it off.
  void set_second_touch_button(std::string name, float min_height, int also_zone = -1) {
    second_touch_button_ = std::move(name);
    second_touch_min_height_ = min_height;
    second_touch_zone_ = also_zone;
  }
  /// Removes every key bound to `button`.
  void unbind_button(std::string_view button);

  // --- this frame ---
  bool pointer_went_down() const { return pointer_down_frame_; }
  bool pointer_went_up() const { return pointer_up_frame_; }
  bool pointer_held() const { return pointer_held_; }
  /// Pixels, origin bottom-left.
  Vec2 pointer_position() const { return pointer_pos_; }
  bool key_went_down(std::string_view key) const { return keys_down_frame_.contains(key); }
  bool key_held(std::string_view key) const { return keys_held_.contains(key); }
  bool button_went_down(std::string_view name) const;
  bool button_held(std::string_view name) const;
  /// A press that began and ended on the zone finished in this frame.
  bool zone_tap(int index) const;
  /// A one-finger press on the zone began in this frame.
  bool zone_press_began(int index) const;
  /// A one-finger press that began on the zone is held (and still over it).
  bool zone_held(int index) const;
  /// The touch zone the press that went down in this frame began on, or -1 (no press this frame,
  /// or a press over no zone).
  int press_began_zone() const { return began_zone_; }
  /// The window lost the player's attention in this frame.
  bool focus_went_away() const { return focus_lost_frame_; }
  bool focused() const { return focused_; }
  /// Fingers down besides the primary pointer.
  int extra_touches() const { return static_cast<int>(touches_.size()); }
  /// Every key name currently held, for diagnostics.
  const NameSet& keys_held() const { return keys_held_; }

  /// Takes this frame's input away from every later reader: nothing went down or up, nothing is
  /// held, no zone is touched. For a full-screen overlay that owns the input (a shown ad); keys
  /// and the pointer count as held again only after a new press.
  void swallow_frame();

  void input_phase(Engine& engine) override;
  void before_reload(Engine& engine) override;

 private:
  struct Event {
    enum Kind { key, pointer, move, button, touch, touch_move, focus } kind;
    std::string name;
    bool down;
    Vec2 pos;
    int64_t finger = 0;
  };
  struct Touch {
    Vec2 pos;
    int zone = -1;           // the zone it began on
    bool presses = false;    // it holds the second-touch button
  };
  struct Zone {
    ScreenRect rect;
    bool tap = false, began = false;
  };
  void apply(const Event& e);
  void apply_touch(const Event& e);
  int zone_at(Vec2 p) const;
  bool zones_read() const;

  std::vector<Event> queue_;
  std::vector<Event> applying_;  // the events being applied this frame
  std::vector<std::string> simulated_release_;
  std::vector<std::string> simulated_press_;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_multimap<std::string, std::string, NameHash, std::equal_to<>> bindings_;  // button -> key
  NameSet keys_held_, keys_down_frame_;
  NameSet buttons_held_, buttons_down_frame_;
  bool pointer_held_ = false, pointer_down_frame_ = false, pointer_up_frame_ = false;
  Vec2 pointer_pos_{};
  std::unordered_map<int, Zone> zones_;
  std::function<void()> zone_source_;
  int press_zone_ = -1;  // the zone the current press began on
  int began_zone_ = -1;  // the zone this frame's press began on
  bool primary_finger_ = false;  // the primary pointer is a finger
  int64_t primary_finger_id_ = 0;
  std::unordered_map<int64_t, Touch> touches_;  // the other fingers
  std::string second_touch_button_;
  float second_touch_min_height_ = 0;
  int second_touch_zone_ = -1;
  int second_touch_presses_ = 0;
  float screen_height_ = 0;
  bool focused_ = true, focus_lost_frame_ = false;
};

}  // namespace bb
