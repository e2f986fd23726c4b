/*
 * Turns queued device events into the button, pointer and zone state that game code queries during
 * a frame. The queue functions only store events; input_phase clears the previous frame's
 * one-frame flags, swaps the queues and applies the events in arrival order. Held state lasts
 * across frames, while presses, taps and lost focus last until the next input phase. The first
 * finger drives the same pointer state as a mouse, and further fingers are tracked separately.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace bb {

// Room for a busy frame's events in both queues (they trade places each frame), so queueing a
// few presses and releases at once never allocates mid-run.
Input::Input() {
  queue_.reserve(16);
  applying_.reserve(16);
}

void Input::queue_key(std::string key, bool down) { queue_.push_back({Event::key, std::move(key), down, {}}); }
void Input::queue_pointer(bool down, Vec2 pos) { queue_.push_back({Event::pointer, {}, down, pos}); }
void Input::queue_pointer_move(Vec2 pos) { queue_.push_back({Event::move, {}, false, pos}); }
void Input::queue_button(std::string name, bool down) {
  queue_.push_back({Event::button, std::move(name), down, {}});
}
void Input::queue_touch(int64_t finger, bool down, Vec2 pos) {
  queue_.push_back({Event::touch, {}, down, pos, finger});
}
void Input::queue_touch_move(int64_t finger, Vec2 pos) { queue_.push_back({Event::touch_move, {}, false, pos, finger}); }
void Input::queue_focus(bool focused) { queue_.push_back({Event::focus, {}, focused, {}}); }
void Input::simulate_key_press(std::string key) { simulated_press_.push_back(std::move(key)); }
// Skips the queue, so the change can be queried at once; a press flag set here lasts until the
// next input_phase clears it.
void Input::set_button_now(std::string name, bool down) { apply({Event::button, std::move(name), down, {}}); }

// Adds to the button's keys without replacing any, so several keys can press one button.
void Input::bind_key(std::string button, std::string key) { bindings_.emplace(std::move(button), std::move(key)); }

void Input::unbind_button(std::string_view button) { bindings_.erase(std::string(button)); }

bool Input::has_binding(std::string_view button) const { return bindings_.count(button) != 0; }

void Input::set_touch_zone(int index, ScreenRect rect) {
  // A rectangle without area removes the zone. Otherwise only the rectangle changes, so moving a
  // zone keeps its tap and press flags for this frame.
  if (rect.w <= 0 || rect.h <= 0) {
    zones_.erase(index);
    return;
  }
  zones_[index].rect = rect;
}

int Input::zone_at(Vec2 p) const {
  int best = -1;
  // Where zones overlap, the lowest index wins: a point inside zones 2 and 5 gives 2. The result
  // is -1 outside all zones.
  for (const auto& [i, z] : zones_)
    if (z.rect.contains(p) && (best < 0 || i < best)) best = i;
  return best;
}

// Whether this frame reads where the zones are: a press or touch to apply, or one held.
bool Input::zones_read() const {
  if (pointer_held_ || !touches_.empty()) return true;
  return std::any_of(applying_.begin(), applying_.end(),
                     [](const Event& e) { return e.kind == Event::pointer || e.kind == Event::touch; });
}

void Input::apply(const Event& e) {
  switch (e.kind) {
    case Event::key:
      if (e.down) {
        // Only a key that was not yet held counts as a new press, so repeated down events do not
        // press again. A quick down and up in one frame still leaves the press flag set.
        if (keys_held_.insert(e.name)) keys_down_frame_.insert(e.name);
      } else {
        keys_held_.erase(e.name);
      }
      break;
    case Event::button:
      if (e.down) {
        if (buttons_held_.insert(e.name)) buttons_down_frame_.insert(e.name);
      } else {
        buttons_held_.erase(e.name);
      }
      break;
    case Event::move:
      pointer_pos_ = e.pos;
      break;
    case Event::focus:
      // Only the change from focused to unfocused sets the flag, and regaining focus in the same
      // frame does not clear it.
      if (!e.down && focused_) focus_lost_frame_ = true;
      focused_ = e.down;
      break;
    case Event::touch:
      apply_touch(e);
      break;
    case Event::touch_move:
      // A moving extra finger updates its position but keeps the zone it first touched; a finger
      // that is not tracked is ignored.
      if (primary_finger_ && e.finger == primary_finger_id_) {
        pointer_pos_ = e.pos;
      } else if (auto it = touches_.find(e.finger); it != touches_.end()) {
        it->second.pos = e.pos;
      }
      break;
    case Event::pointer:
      pointer_pos_ = e.pos;
      if (e.down && !pointer_held_) {
        pointer_held_ = true;
        pointer_down_frame_ = true;
        press_zone_ = zone_at(e.pos);
        began_zone_ = press_zone_;
        if (press_zone_ >= 0) zones_[press_zone_].began = true;
      } else if (!e.down && pointer_held_) {
        pointer_held_ = false;
        pointer_up_frame_ = true;
        // A tap needs press and release in the same zone: pressing in zone 1 and lifting over zone
        // 2 taps neither. Checking zone_at first also keeps `zones_[...]` from recreating a zone
        // removed during the press.
        if (press_zone_ >= 0 && zone_at(e.pos) == press_zone_) zones_[press_zone_].tap = true;
        press_zone_ = -1;
      }
      break;
  }
}

void Input::apply_touch(const Event& e) {
  if (e.down) {
    // A finger becomes the pointer only when neither a mouse press nor another primary finger is
    // active; otherwise it is an extra touch.
    if (!pointer_held_ && !primary_finger_) {
      primary_finger_ = true;
      primary_finger_id_ = e.finger;
      apply({Event::pointer, {}, true, e.pos});
      return;
    }
    // A second down for a tracked finger must not raise the press count again, as its single lift
    // lowers it only once.
    if (touches_.count(e.finger) || (primary_finger_ && e.finger == primary_finger_id_)) return;
    Touch t{e.pos, zone_at(e.pos), false};
    if (t.zone >= 0) zones_[t.zone].began = true;
    // An extra finger outside all zones counts from a minimum share of the screen height: with a
    // share of 0.25 and a height of 800, y must be at least 200.
    const bool open = t.zone < 0 && e.pos.y >= second_touch_min_height_ * screen_height_;
    if (!second_touch_button_.empty() && (open || (t.zone >= 0 && t.zone == second_touch_zone_))) {
      t.presses = true;
      // The fingers share one button, so only the first presses it and the last to lift releases
      // it. With two fingers the count goes 0, 1, 2, 1, 0, giving one press and one release.
      if (second_touch_presses_++ == 0) apply({Event::button, second_touch_button_, true, {}});
    }
    touches_[e.finger] = t;
    return;
  }
  if (primary_finger_ && e.finger == primary_finger_id_) {
    primary_finger_ = false;
    apply({Event::pointer, {}, false, e.pos});
    return;
  }
  auto it = touches_.find(e.finger);
  if (it == touches_.end()) return;
  // Copied because erasing the entry invalidates the iterator, and the zone and press flag are
  // needed below.
  const Touch t = it->second;
  touches_.erase(it);
  if (t.zone >= 0 && zone_at(e.pos) == t.zone) zones_[t.zone].tap = true;
  if (t.presses && --second_touch_presses_ == 0) apply({Event::button, second_touch_button_, false, {}});
}

void Input::input_phase(Engine& engine) {
  // Set before events are applied, because apply_touch measures its height limit against it.
  screen_height_ = static_cast<float>(engine.screen_height());
  focus_lost_frame_ = false;
  keys_down_frame_.clear();
  buttons_down_frame_.clear();
  pointer_down_frame_ = pointer_up_frame_ = false;
  began_zone_ = -1;
  for (auto& [i, z] : zones_) z.tap = z.began = false;
  // A simulated press lasts one frame: last frame's presses are released now.
  for (auto& k : simulated_release_) keys_held_.erase(k);
  simulated_release_.clear();
  for (auto& k : simulated_press_) {
    // Releasing last frame's keys above comes first, so a key simulated in two successive frames
    // counts as a new press in both.
    if (keys_held_.insert(k)) keys_down_frame_.insert(k);
    simulated_release_.push_back(k);
  }
  simulated_press_.clear();
  // Events queued while these are applied wait for the next frame; both vectors keep their room.
  applying_.swap(queue_);
  // Runs after the swap, since zones_read looks at `applying_`, and before the events, so that
  // presses are matched against fresh rectangles. Frames without a press or touch skip this work.
  if (zone_source_ && zones_read()) zone_source_();
  for (const auto& e : applying_) apply(e);
  applying_.clear();
}

// Drops held state as well as new presses, so a key still physically down reads as up until
// another down event arrives.
void Input::swallow_frame() {
  keys_down_frame_.clear();
  keys_held_.clear();
  buttons_down_frame_.clear();
  buttons_held_.clear();
  pointer_down_frame_ = pointer_up_frame_ = pointer_held_ = false;
  for (auto& [i, z] : zones_) z.tap = z.began = false;
  press_zone_ = -1;
}

void Input::before_reload(Engine&) {
  // A reload keeps what is physically held, but a press never carries into the new scene's frame.
  keys_down_frame_.clear();
  buttons_down_frame_.clear();
  pointer_down_frame_ = false;
  began_zone_ = -1;
}

bool Input::button_went_down(std::string_view name) const {
  if (buttons_down_frame_.empty() && keys_down_frame_.empty()) return false;  // most frames
  if (buttons_down_frame_.count(name)) return true;
  // The button's own events were checked first; now any key bound to it will do.
  auto [a, b] = bindings_.equal_range(name);
  for (auto it = a; it != b; ++it)
    if (keys_down_frame_.count(it->second)) return true;
  return false;
}

bool Input::button_held(std::string_view name) const {
  if (buttons_held_.empty() && keys_held_.empty()) return false;
  if (buttons_held_.count(name)) return true;
  auto [a, b] = bindings_.equal_range(name);
  for (auto it = a; it != b; ++it)
    if (keys_held_.count(it->second)) return true;
  return false;
}

bool Input::zone_tap(int index) const {
  auto it = zones_.find(index);
  return it != zones_.end() && it->second.tap;
}

bool Input::zone_press_began(int index) const {
  auto it = zones_.find(index);
  return it != zones_.end() && it->second.began;
}

bool Input::zone_held(int index) const {
  auto it = zones_.find(index);
  if (it == zones_.end()) return false;
  // The press must have started in this zone and be inside it now. Sliding off ends the hold, and
  // sliding back resumes it because `press_zone_` is kept until release.
  if (pointer_held_ && press_zone_ == index && it->second.rect.contains(pointer_pos_)) return true;
  for (const auto& [id, t] : touches_)
    if (t.zone == index && it->second.rect.contains(t.pos)) return true;
  return false;
}

}  // namespace bb
