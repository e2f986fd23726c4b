#include "content/main/skin_screen.h"

#include <string>

#include "content/main/ui_kit.h"
#include "engine/anim/animator.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera_component.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/run/gamemanager.h"

namespace bb::content {

namespace {

constexpr const char* kSkinHandler = "Player";  // the object whose skin handler the controls call
// Where the character stands on screen in the close-up, from the screen's centre.
constexpr Vec2 kCharacter{50, -40};

AnimationTrack track(std::string path, AnimProperty what, std::initializer_list<std::pair<float, Vec3>> keys) {
  AnimationTrack t;
  t.property = what;
  t.path = std::move(path);
  for (auto [time, value] : keys) t.keys.push_back(Keyframe{.time = time, .value = value, .ease = Ease::InOut});
  return t;
}

// Opens the screen on its "Select" control, hides the menu meanwhile, folds the screen away once
// the skin handler has closed it, and leaves with the menu when a run starts.
class SkinScreen : public BehaviourOf<SkinScreen> {
 public:
  void Open() {
    require(require(find("Main Camera")).get<Animator>()).set_trigger("Skins");
    Object& names = require(find("TextName"));
    require(names.child("Select")).set_active(false);
    require(names.child("Change")).set_active(true);
    Object& panel = require(object().child("Cube Panel"));
    panel.set_local_scale(Vec3::one());
    panel.set_active(true);
    require(object().child("Arrows")).set_active(true);
    menu_shown(false);
    open_ = true;
  }

  void on_frame() override {
    if (const Camera* cam = Camera::main(scene()))
      if (const auto* gm = cam->object().get<game::gamemanager>(); gm && gm->GameStarted) {
        object().set_active(false);  // the run has the screen now
        return;
      }
    if (!open_ || find("Change")) return;
    // Closed by a selection: the panel plays its "Next" flourish, then the menu comes back.
    Object& panel = require(object().child("Cube Panel"));
    if (const Animator* a = panel.get<Animator>(); a && a->playing()) return;
    panel.set_active(false);
    require(object().child("Arrows")).set_active(false);
    menu_shown(true);
    open_ = false;
  }

  void offer(Operations& ops) override { ops.add("Open", [this] { Open(); }); }

 private:
  void menu_shown(bool on) {
    if (Object* menu = find("Main Menu"))
      if (Canvas* c = menu->get<Canvas>()) c->set_enabled(on);
  }
  bool open_ = false;
};

// A padlock drawn from two shapes.
void padlock(Scene& scene, Object& parent) {
  Object& lock = ui::node(scene, "Lock", parent, ui::at({0, 0.5f}, {44, 4}, {44, 52}));
  Object& shackle = ui::node(scene, "Shackle", lock, ui::at({0.5f, 1}, {0, -14}, {26, 28}));
  Image& s = shackle.add<Image>();
  s.color = {0, 0, 0, 0};
  s.outline_width = 4;
  s.outline_color = {0.55f, 0.4f, 0.05f, 1};
  s.corner_radius = 11;
  s.raycast_target = false;
  Object& body = ui::node(scene, "Body", lock, ui::at({0.5f, 0}, {0, 14}, {40, 30}));
  Image& b = body.add<Image>();
  b.color = ui::kGold;
  b.corner_radius = 5;
  b.outline_width = 2;
  b.outline_color = {0.55f, 0.4f, 0.05f, 1};
  b.raycast_target = false;
}

void bubble(Scene& scene, Object& panel) {
  Object& buble = ui::node(scene, "Buble", panel, ui::at({0.5f, 0.5f}, kCharacter + Vec2{40, 250}, {520, 96}));
  Image& cloud = ui::panel(buble, {0.96f, 0.95f, 1, 0.96f}, ui::kCyan, 30, 16);
  cloud.raycast_target = false;
  // The bubble's tail: two small round puffs toward the character.
  for (int i = 0; i < 2; ++i) {
    const float d = 22.0f - static_cast<float>(i) * 8.0f;
    Object& puff = ui::node(scene, "Puff", buble, ui::at({0.5f, 0}, {-40.0f - 18.0f * static_cast<float>(i), -16.0f - 24.0f * static_cast<float>(i)}, {d, d}));
    Image& p = puff.add<Image>();
    p.color = {0.96f, 0.95f, 1, 0.96f};
    p.corner_radius = d / 2;
    p.raycast_target = false;
  }
  Object& words = ui::node(scene, "Bubble Text", buble, ui::at({0.5f, 0.5f}, {30, 0}, {430, 80}));
  ui::label(words, "", 30, {0.12f, 0.06f, 0.25f, 1});
  padlock(scene, buble);
  // A refused purchase: the bubble shakes and swells.
  Animator& anim = buble.add<Animator>();
  AnimationClip scale;
  scale.tracks = {track("", AnimProperty::Scale, {{0, {1, 1, 1}}, {0.1f, {1.15f, 1.15f, 1}}, {0.25f, {0.95f, 0.95f, 1}},
                                                  {0.4f, {1, 1, 1}}}),
                  track("", AnimProperty::Rotation, {{0, {0, 0, 0}}, {0.08f, {0, 0, 6}}, {0.16f, {0, 0, -6}},
                                                     {0.24f, {0, 0, 4}}, {0.32f, {0, 0, 0}}})};
  anim.add_clip("Scale", scale);
}

}  // namespace

void build_skin_screen(Scene& scene) {
  Object& screen = *scene.create("Skin Screen");
  screen.add<Canvas>().sort_order = 3;
  screen.add<SkinScreen>();

  // The close-up: bubble, the special's line, and the panel's flourish when a skin is chosen.
  Object& panel = ui::node(scene, "Cube Panel", screen, RectTransform::stretch());
  bubble(scene, panel);
  Object& power = ui::node(scene, "PowerUpTxt", panel, ui::at({0.5f, 0.5f}, kCharacter + Vec2{0, -150}, {600, 44}));
  ui::label(power, "", 30, ui::kGold);
  Object& title = ui::node(scene, "Skins Title", panel, ui::at({0.5f, 1}, {0, -50}, {700, 80}));
  ui::label(title, "CHOOSE YOUR CUBE", 54, ui::kCyan);
  Animator& anim = panel.add<Animator>();
  AnimationClip next;
  next.tracks = {track("", AnimProperty::Scale, {{0, {1, 1, 1}}, {0.12f, {1.06f, 1.06f, 1}}, {0.35f, {0, 0, 1}}})};
  anim.add_clip("Next", next);
  panel.set_active(false);

  // Browsing, either side of the character.
  Object& arrows = ui::node(scene, "Arrows", screen, RectTransform::stretch());
  ui::button(scene, "Previous Skin", arrows, ui::at({0.5f, 0.5f}, kCharacter + Vec2{-250, 0}, {96, 96}), "<",
             ui::kCyan, kSkinHandler, "PreviousSkin");
  ui::button(scene, "Next Skin", arrows, ui::at({0.5f, 0.5f}, kCharacter + Vec2{250, 0}, {96, 96}), ">", ui::kCyan,
             kSkinHandler, "NextSkin");
  arrows.set_active(false);

  // The name area: the select/buy button while the screen is open, the way in while it is not.
  Object& names = ui::node(scene, "TextName", screen, RectTransform::stretch());
  Object& change = ui::node(scene, "Change", names, ui::at({0.5f, 0.5f}, kCharacter + Vec2{0, -225}, {320, 76}));
  ui::panel(change, ui::kPanel, ui::kMagenta, 18, 14).outline_width = 3;
  change.add<Button>(kSkinHandler, "SelectSkin");
  ui::caption(scene, change, "Text", "Select", 34, ui::kMagenta);
  change.set_active(false);
  ui::button(scene, "Select", names, ui::at({0.5f, 0.5f}, {150, -130}, {200, 60}), "SKINS", ui::kGold,
             "Skin Screen", "Open");
}

}  // namespace bb::content
