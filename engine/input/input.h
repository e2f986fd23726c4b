#pragma once
// Input: the primary pointer, keys, named virtual buttons and indexed touch zones, as the game
// reads them in a frame. Raw events (from the window or from automation) are queued and applied
// at the input phase, so every reader of one frame sees the same state.
//
// "Went down this frame" is true for exactly one frame per press. Key names are lower case
// ("space", "escape", "left", "a", "1", ...); see docs/controls.md.

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"

namespace bb {

/// A screen rectangle in pixels, origin bottom-left.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

class Input : public System {
 public:
  // --- raw events (applied at the next input phase, in order) ---
  void queue_key(std::string key, bool down);
  /// The primary pointer (first touch or left mouse button) pressed or released at `pos`.
  void queue_pointer(bool down, Vec2 pos);
  void queue_pointer_move(Vec2 pos);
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

  // --- this frame ---
  bool pointer_went_down() const { return pointer_down_frame_; }
  bool pointer_went_up() const { return pointer_up_frame_; }
  bool pointer_held() const { return pointer_held_; }
  /// Pixels, origin bottom-left.
  Vec2 pointer_position() const { return pointer_pos_; }
  bool key_went_down(std::string_view key) const { return keys_down_frame_.count(std::string(key)) != 0; }
  bool key_held(std::string_view key) const { return keys_held_.count(std::string(key)) != 0; }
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
  /// Every key name currently held, for diagnostics.
  const std::set<std::string>& keys_held() const { return keys_held_; }

  void input_phase(Engine& engine) override;
  void before_reload(Engine& engine) override;

 private:
  struct Event {
    enum Kind { key, pointer, move, button } kind;
    std::string name;
    bool down;
    Vec2 pos;
  };
  struct Zone {
    ScreenRect rect;
    bool tap = false, began = false;
  };
  void apply(const Event& e);
  int zone_at(Vec2 p) const;

  std::vector<Event> queue_;
  std::vector<std::string> simulated_release_;
  std::vector<std::string> simulated_press_;
  std::unordered_multimap<std::string, std::string> bindings_;  // button -> key
  std::set<std::string> keys_held_, keys_down_frame_;
  std::set<std::string> buttons_held_, buttons_down_frame_;
  bool pointer_held_ = false, pointer_down_frame_ = false, pointer_up_frame_ = false;
  Vec2 pointer_pos_{};
  std::unordered_map<int, Zone> zones_;
  int press_zone_ = -1;  // the zone the current press began on
  int began_zone_ = -1;  // the zone this frame's press began on
};

}  // namespace bb
