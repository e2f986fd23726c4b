/*
 * Builds the in-run canvas as a tree of named nodes, one helper for each group, and attaches the
 * game components that drive the bars, texts and counters. Groups that belong to a run or to its
 * ending start inactive and wait to be switched on, while the diamond counter is visible at once.
 * Parts that must appear later than their group are switched off separately. Buttons hold the name
 * of their target object and of the action, so those strings are part of the contract with the
 * game code.
 */
#include "content/main/gui_content.h"

#include <string>

#include "content/main/run_controls.h"
#include "content/main/ui_kit.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/run/countdown.h"
#include "game/run/diamonds_value.h"
#include "game/run/finish_dist.h"
#include "game/run/score_update.h"
#include "game/run/ui_bars.h"

namespace bb::content {

namespace {

// Must stay equal to the name the main scene gives its camera object, which carries the
// gamemanager.
constexpr const char* kManager = "Main Camera";

// A bar: the filling image, with a faint frame drawn over it that shows the empty part.
Image& bar(Scene& scene, std::string name, Object& parent, const RectTransform& rt, Color colour, Object** out) {
  // The object is handed back through out, which is written without a null check, so callers must
  // pass a valid pointer.
  Object& fill = ui::node(scene, std::move(name), parent, rt);
  Image& img = fill.add<Image>();
  img.color = colour;
  // Half the height gives fully round ends: a bar 20 high gets a radius of 10.
  img.corner_radius = rt.size_delta.y * 0.5f;
  img.glow = 8;
  Object& frame = ui::node(scene, "Frame", fill, RectTransform::stretch());
  Image& back = frame.add<Image>();
  back.color = {1, 1, 1, 0.07f};
  back.corner_radius = rt.size_delta.y * 0.5f;
  back.outline_width = 1.5f;
  back.outline_color = {colour.r, colour.g, colour.b, 0.7f};
  // The frame covers the whole bar, so it is kept from taking pointer hits.
  back.raycast_target = false;
  *out = &fill;
  return img;
}

void build_power_bar(Scene& scene, Object& gui) {
  Object* power = nullptr;
  Image& img = bar(scene, "Power Bar", gui, ui::at({0, 1}, {40, -44}, {300, 20}, {0, 0.5f}), ui::kReady, &power);
  img.set_fill_amount(0.5f);
  power->add<game::UIBars>();
  // The caption and life icons added below are children of this object, so they stay hidden with
  // it.
  power->set_active(false);
  Object& caption = ui::node(scene, "Power Label", *power, ui::at({0, 0.5f}, {0, 24}, {120, 20}, {0, 0.5f}));
  ui::label(caption, "POWER", 16, ui::kReady).align = TextAlign::Left;
  // The life icons "1" to "6", right of the bar.
  for (int i = 1; i <= 6; ++i) {
    // Icons are 20 wide and 28 apart, leaving gaps of 8: "1" starts 14 past the bar's right end,
    // "6" starts at 154.
    Object& life = ui::node(scene, std::to_string(i), *power,
                            ui::at({1, 0.5f}, {14.0f + static_cast<float>(i - 1) * 28.0f, 0}, {20, 20}, {0, 0.5f}));
    Image& heart = life.add<Image>();
    heart.color = ui::kMagenta;
    heart.corner_radius = 10;
    heart.glow = 8;
    // Off individually, so that showing the bar does not show six lives.
    life.set_active(false);
  }
}

void build_get_ready(Scene& scene, Object& gui) {
  Object& ready = ui::node(scene, "GetReady", gui, ui::at({0.5f, 0.5f}, {0, 80}, {700, 110}));
  ui::label(ready, "GET READY", 78, ui::kCyan);
  Animator& anim = ready.add<Animator>();
  AnimationClip show;
  AnimationTrack scale{.property = AnimProperty::Scale, .path = "", .keys = {}};
  // Pops past full size to 1.1 at 0.3 s, settles by 0.45, holds until 1.6, then shrinks to nothing
  // at 1.9.
  scale.keys = {Keyframe{.time = 0, .value = {0.4f, 0.4f, 1}, .ease = Ease::InOut},
                Keyframe{.time = 0.3f, .value = {1.1f, 1.1f, 1}, .ease = Ease::InOut},
                Keyframe{.time = 0.45f, .value = {1, 1, 1}},
                Keyframe{.time = 1.6f, .value = {1, 1, 1}, .ease = Ease::InOut},
                Keyframe{.time = 1.9f, .value = {0, 0, 1}}};
  // Shrunk away, it also leaves the screen.
  AnimationTrack away{.property = AnimProperty::Position, .path = "", .keys = {}};
  // The 80 repeats the node's own height above the centre; move one and the other must follow, or
  // the text jumps.
  away.keys = {Keyframe{.time = 1.89f, .value = {0, 80, 0}}, Keyframe{.time = 1.9f, .value = {0, 3000, 0}}};
  show.tracks = {scale, away};
  anim.set_entry_clip(show);
  ready.set_active(false);
}

void build_progress(Scene& scene, Object& gui) {
  Object* progress = nullptr;
  bar(scene, "ProgressBar", gui, ui::at({0.5f, 1}, {0, -40}, {520, 16}), ui::kCyan, &progress);
  progress->add<game::Countdown>();
  // Both bars here start empty, unlike the power bar, which starts half full.
  progress->get<Image>()->set_fill_amount(0);
  Object& pct = ui::node(scene, "Percentage", *progress, ui::at({1, 0.5f}, {16, 0}, {90, 30}, {0, 0.5f}));
  ui::label(pct, "0%", 24, ui::kCyan).align = TextAlign::Left;
  // How near the finish line is, under the song bar.
  Object& finish = ui::node(scene, "Finish Bar", *progress, ui::at({0.5f, 0}, {0, -10}, {520, 6}));
  Image& f = finish.add<Image>();
  f.color = ui::kMagenta;
  f.corner_radius = 3;
  f.glow = 6;
  f.set_fill_amount(0);
  finish.add<game::FinishDist>();
  progress->set_active(false);
}

void build_score(Scene& scene, Object& gui) {
  Object& score = ui::node(scene, "Score", gui, ui::at({0.5f, 1}, {0, -85}, {400, 110}));
  Object& points = ui::node(scene, "Score Points", score, ui::at({0.5f, 1}, {0, -52}, {400, 60}));
  ui::label(points, "0", 56, ui::kWhite);
  points.add<game::ScoreUpdate>();
  // The best score of the mode, under the running score. It is created with the score group at
  // the run start (a score display's creation restarts the score).
  Object& best = ui::node(scene, "Best Score", score, ui::at({0.5f, 0}, {0, 12}, {400, 26}));
  ui::label(best, "", 20, ui::kGold, false);
  // The same component also drives "Score Points" and the result panel's "Percentage", so a change
  // to it reaches all three texts.
  best.add<game::ScoreUpdate>();
  // Shown when the run has ended: the frozen score becomes the final one.
  Object& record = ui::node(scene, "HighScorePanel", score, ui::at({0.5f, 1}, {0, -12}, {220, 26}));
  ui::panel(record, ui::kPanel, ui::kGold, 12, 10);
  ui::caption(scene, record, "Text", "FINAL SCORE", 18, ui::kGold);
  // Off separately, because the score group is switched on while the run is still going.
  record.set_active(false);
  score.set_active(false);
}

void build_diamonds(Scene& scene, Object& gui) {
  Object& group = ui::node(scene, "Diamonds", gui, ui::at({1, 1}, {-40, -44}, {170, 44}, {1, 0.5f}));
  ui::panel(group, ui::kPanel, ui::kGold, 22, 8);
  Object& gem = ui::node(scene, "Gem", group, ui::at({0, 0.5f}, {26, 0}, {18, 18}));
  // Turned by 45 degrees, the 18-unit square becomes a diamond about 25 across.
  gem.set_local_rotation(Quat::euler(0, 0, 45));
  Image& g = gem.add<Image>();
  g.color = ui::kGold;
  g.glow = 8;
  // Anchored and aligned right, so a longer number grows to the left. Its box starts 42 from the
  // group's left edge, just clear of the gem, which ends near 39.
  Object& value = ui::node(scene, "Diamonds Value", group, ui::at({1, 0.5f}, {-18, 0}, {110, 40}, {1, 0.5f}));
  ui::label(value, "0", 26, ui::kGold).align = TextAlign::Right;
  value.add<game::DiamondsValue>();
}

void build_result_panel(Scene& scene, Object& gui) {
  Object& panel = ui::node(scene, "Retry Panel", gui, ui::at({0.5f, 0.5f}, {0, 0}, {560, 380}));
  ui::panel(panel, ui::kPanel, ui::kMagenta, 22, 20);
  Object& title = ui::node(scene, "Title", panel, ui::at({0.5f, 1}, {0, -60}, {520, 70}));
  ui::label(title, "GAME OVER", 54, ui::kMagenta);
  Object& pct = ui::node(scene, "Percentage", panel, ui::at({0.5f, 1}, {0, -130}, {520, 50}));
  ui::label(pct, "0%", 40, ui::kCyan);
  pct.add<game::ScoreUpdate>();
  pct.set_active(false);  // shown by the ending of a numbered level
  // Assembled by hand, since its caption child is called "Txt1", whereas ui::button names its
  // caption "Label".
  Object& retry = ui::node(scene, "Retry Button", panel, ui::at({0.5f, 0}, {0, 150}, {320, 70}));
  ui::panel(retry, ui::kPanel, ui::kCyan, 14, 12);
  retry.add<Button>(kManager, "Restart");
  ui::caption(scene, retry, "Txt1", "RETRY", 32, ui::kCyan);
  ui::button(scene, "Home Button", panel, ui::at({0.5f, 0}, {0, 62}, {220, 56}), "HOME", ui::kPurple, kManager,
             "Home");
  panel.set_active(false);
}

}  // namespace

// Has to run before build_heart, which needs the second life icon. The scene builder stores the
// returned id as the manager's MobileControls.
ObjectId build_gui(Scene& scene) {
  Object& gui = *scene.create("GUI Settings");
  // The menu's canvas uses 1, which places it above this one.
  gui.add<Canvas>().sort_order = 0;
  build_diamonds(scene, gui);
  build_power_bar(scene, gui);
  build_get_ready(scene, gui);
  build_progress(scene, gui);
  build_score(scene, gui);
  ObjectId controls = build_run_controls(scene, gui);
  build_pause_overlay(scene, gui);
  build_result_panel(scene, gui);
  return controls;
}

}  // namespace bb::content
