#pragma once
// The interface system: lays out the canvases, turns pointer presses into control presses and
// clicks, places touch zones, and describes what to draw as overlay items.
//
// Order: the objects under a canvas are visited depth first, parents before children, in child
// order; canvases by sort order. Later objects draw on top and are hit first, so drawing and hit
// testing always agree. Inactive objects (and their children) are neither drawn nor hit.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_id.h"
#include "engine/core/system.h"
#include "engine/input/input.h"
#include "engine/render/frame.h"
#include "engine/ui/rect_transform.h"

namespace bb {

class Canvas;
class TouchZoneControl;
class Engine;
class Object;

class UiSystem : public System {
 public:
  /// Add it after Input: its input phase reads the pointer state Input has just applied.
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  /// Screen pixels per reference pixel: the smaller of window height / 720 and width / 1280.
  float canvas_scale() const;
  /// The pixel rectangle of an object under a canvas (active or not; a canvas object covers the
  /// window). Zero-sized at the origin for an object under no canvas.
  ScreenRect screen_rect(const Object& object) const;
  /// The control the pointer would go down on at `p` (the object carrying the Button or
  /// VirtualButtonControl), or nullptr.
  Object* pick(Vec2 p) const;
  /// The interface object at `p` that catches the pointer: the control pick() finds, else the
  /// top-most control or raycast-target image there, or nullptr. Its behaviours get the
  /// pointer-down handler.
  Object* pick_target(Vec2 p) const;
  /// Finds the world object under a screen point when no interface object caught the pointer
  /// (the app wires it to the main camera and the physics raycast). Its behaviours then get the
  /// pointer-down handler.
  using WorldPicker = std::function<Object*(Vec2 screen)>;
  void set_world_picker(WorldPicker picker) { world_picker_ = std::move(picker); }
  /// Called after every click of a Button (the press and the release over a responsive
  /// control), once its operation has run, with the control's object; not for virtual buttons,
  /// touch zones or presses on the world. One listener at a time, named by an owner: a later
  /// set replaces it, and clear only removes the listener that owner set.
  using ClickListener = std::function<void(Object& control)>;
  void set_click_listener(const void* owner, ClickListener listener);
  void clear_click_listener(const void* owner);
  /// The centre of the active interface object named `name`, for automation taps; nullopt when no
  /// active object of that name is under a canvas.
  std::optional<Vec2> centre_of(std::string_view name) const;
  /// The pointer went down on a responsive control in this frame (that press is the control's,
  /// so the game does not read it as a press on the world as well).
  bool press_on_control() const { return press_on_control_; }
  /// Appends this frame's interface to `out`, bottom first.
  void build_overlay(std::vector<OverlayItem>& out) const;

  void input_phase(Engine& engine) override;
  void frame_end(Engine& engine) override;
  void before_reload(Engine& engine) override;
  void after_load(Engine& engine) override;

  // For Canvas and TouchZoneControl.
  void join(Canvas& canvas);
  void leave(Canvas& canvas);
  void join(TouchZoneControl& control);
  void leave(TouchZoneControl& control);

 private:
  struct Node {
    Object* object;
    UiRect rect;
  };
  /// Every active interface object in draw order.
  void collect(std::vector<Node>& out) const;
  void collect_under(Object& o, const UiRect& parent, std::vector<Node>& out) const;
  UiRect full_screen() const;
  /// The layout of `o`, an object under (not) `root`, from the root down.
  UiRect layout_under(const Object& o, const Object& root) const;
  static Object* control_of(Object& element);
  Object* hit(Vec2 p, Object** top_catcher) const;
  void release_hold();
  void sync_touch_zones();

  Engine* engine_;
  std::vector<Canvas*> canvases_;
  std::vector<TouchZoneControl*> touch_zones_;  // joined controls, in the order they joined
  uint64_t next_serial_ = 1;
  ObjectId pressed_{};        // the control the pointer went down on
  bool press_on_control_ = false;  // ... and it went down in this frame
  std::string held_button_;   // the virtual button held for that press
  std::vector<int> zones_;    // touch zones placed by controls at the last sync
  bool zones_on_demand_ = false;  // Input lays the zones out through sync_touch_zones
  std::vector<int> placing_;  // scratch for the next sync (kept, so a sync never allocates)
  mutable std::vector<Node> scratch_;
  mutable std::vector<Canvas*> canvas_order_;  // scratch for collect
  WorldPicker world_picker_;
  const void* click_owner_ = nullptr;
  ClickListener click_listener_;
};

}  // namespace bb
