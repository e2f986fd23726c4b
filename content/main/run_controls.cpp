/*
 * Builds the touch controls of a run and the pause overlay, both as inactive children of the
 * in-run interface. Each control is a drawn shape plus a component that turns touches into a zone
 * index or a virtual button, and one MobileControlInput on the group serves them all. The
 * overlay's buttons work differently: they call a named method on a named object.
 */
#include "content/main/run_controls.h"

#include <string>

#include "content/main/ui_kit.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_zone_control.h"
#include "engine/ui/virtual_button_control.h"
#include "game/player/mobile_control_input.h"
#include "game/run/pause_overlay.h"

namespace bb::content {

namespace {

using Zones = game::MobileControlInput;

// Receives "Restart" and "Home"; "Continue" goes to the overlay's own object instead.
constexpr const char* kManager = "Main Camera";

// A round neon pad: a dark glass disc with a bright rim, its symbol over its word.
Object& pad(Scene& scene, std::string name, Object& parent, Vec2 anchor, Vec2 pos, float size, std::string symbol,
            std::string word, Color accent) {
  Object& o = ui::node(scene, std::move(name), parent, ui::at(anchor, pos, {size, size}));
  // A corner radius of half the size turns the square panel into a disc. All inner measures scale
  // with the size: at 140 the symbol is set at 44.8 and 16.8 above the centre, the word at 21 and
  // 28 below it.
  Image& disc = ui::panel(o, {accent.r * 0.12f, accent.g * 0.12f, accent.b * 0.12f, 0.5f}, accent, size * 0.5f, 12);
  disc.outline_width = 3;
  Object& sym = ui::node(scene, "Symbol", o, ui::at({0.5f, 0.5f}, {0, size * 0.12f}, {size, size * 0.45f}));
  ui::label(sym, std::move(symbol), size * 0.32f, accent);
  Object& text = ui::node(scene, "Label", o, ui::at({0.5f, 0.5f}, {0, -size * 0.2f}, {size, size * 0.25f}));
  ui::label(text, std::move(word), size * 0.15f, accent);
  return o;
}

}  // namespace

ObjectId build_run_controls(Scene& scene, Object& gui) {
  Object& group = ui::node(scene, "Mobile Controls", gui, RectTransform::stretch());
  // Positions count from the anchored corner, so the pads on the right have a negative x.
  const Vec2 left{0, 0}, right{1, 0};
  // Left thumb: the gravity switch in the corner, a jump pad over it, a drop beside it.
  pad(scene, "Gravity Button", group, left, {105, 105}, 140, "\u21C5", "GRAVITY", ui::kPurple)
      .add<TouchZoneControl>(Zones::ZONE_GRAVITY);
  // Spans 210 to 320 in height, which clears the gravity pad's top edge at 175 by 35.
  pad(scene, "Jump Button", group, left, {95, 265}, 110, "\u25B2", "JUMP", ui::kCyan)
      .add<TouchZoneControl>(Zones::ZONE_JUMP);
  pad(scene, "Quick Drop Button", group, left, {262, 70}, 104, "\u25BC", "DROP", ui::kMagenta)
      .add<TouchZoneControl>(Zones::ZONE_SPECIAL);
  // Right thumb: the boost in the corner, the special and a drop beside it, all under the lane.
  pad(scene, "Boost Button", group, right, {-105, 105}, 140, "\u00BB", "BOOST", ui::kCyan)
      .add<TouchZoneControl>(Zones::ZONE_BOOST);
  // The one pad that is not a touch zone: it drives the virtual button "Special" by name.
  pad(scene, "Special Button", group, right, {-262, 78}, 116, "\u2605", "SPECIAL", ui::kGold)
      .add<VirtualButtonControl>("Special");
  pad(scene, "Drop Button", group, right, {-400, 62}, 96, "\u25BC", "DROP", ui::kMagenta)
      .add<TouchZoneControl>(Zones::ZONE_DROP);
  // The pause, up in the corner beside the diamonds.
  Object& pause = ui::node(scene, "Pause Button", group, ui::at({1, 1}, {-250, -44}, {64, 44}));
  ui::panel(pause, {0.1f, 0.1f, 0.12f, 0.5f}, ui::kWhite, 22, 10).outline_width = 3;
  ui::caption(scene, pause, "Label", "II", 22, ui::kWhite);
  pause.add<TouchZoneControl>(Zones::ZONE_PAUSE);

  game::MobileControlInput& input = group.add<game::MobileControlInput>();
  // The component is handed the id of the group it sits on, the same id the caller gets back.
  input.ctrl = group.id();
  // Hides the pads, the pause button and the input component together, so switching on this one
  // object brings them all back.
  group.set_active(false);
  return group.id();
}

void build_pause_overlay(Scene& scene, Object& gui) {
  Object& pause = ui::node(scene, "Pause", gui, RectTransform::stretch());
  Image& dim = pause.add<Image>();
  dim.color = {0.01f, 0.0f, 0.04f, 0.72f};
  pause.add<game::PauseOverlay>();
  Object& card = ui::node(scene, "Pause Panel", pause, ui::at({0.5f, 0.5f}, {0, 0}, {420, 420}));
  ui::panel(card, ui::kPanel, ui::kCyan, 24, 22);
  Object& title = ui::node(scene, "Paused", card, ui::at({0.5f, 1}, {0, -70}, {400, 80}));
  ui::label(title, "PAUSED", 64, ui::kCyan);
  // The target "Pause" is the overlay node created above, which carries PauseOverlay; renaming
  // that node means changing this string too. The three buttons are 84 apart and 64 tall, leaving
  // gaps of 20.
  ui::button(scene, "Continue Button", card, ui::at({0.5f, 1}, {0, -170}, {300, 64}), "CONTINUE", ui::kCyan, "Pause",
             "Continue");
  ui::button(scene, "Pause Retry", card, ui::at({0.5f, 1}, {0, -254}, {300, 64}), "RESTART", ui::kPurple, kManager,
             "Restart");
  ui::button(scene, "Pause Home", card, ui::at({0.5f, 1}, {0, -338}, {300, 64}), "HOME", ui::kMagenta, kManager,
             "Home");
  pause.set_active(false);
}

}  // namespace bb::content
