// Animator: triggers, entry clips, switching on and off, time scale, and clip sampling.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/color_targets.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace bb::test {
namespace {

constexpr float kEps = 1e-4f;

Keyframe at(float time, Vec3 v, Ease ease = Ease::Linear) { return {.time = time, .value = v, .ease = ease}; }
Keyframe color_at(float time, Color c) { return {.time = time, .color = c}; }

/// "Out" (0.5 s): the menu rises 10 units, its child "Arm" turns 90 degrees about z, the panel
/// image below "Arm/Panel" fades out, and "Missing/Thing" leads nowhere.
AnimationClip out_clip() {
  AnimationClip clip;
  clip.tracks.push_back({AnimProperty::Position, "", {at(0, {0, 0, 0}), at(0.5f, {0, 10, 0})}});
  // These keys stand in reverse order of time, yet the arm has to end at 90 degrees, so the order
  // in which keys are listed must not matter.
  clip.tracks.push_back({AnimProperty::Rotation, "Arm", {at(0.5f, {0, 0, 90}), at(0, {0, 0, 0})}});
  clip.tracks.push_back({AnimProperty::Color, "Arm/Panel", {color_at(0, {1, 1, 1, 1}), color_at(0.5f, {1, 1, 1, 0})}});
  clip.tracks.push_back({AnimProperty::Scale, "Missing/Thing", {at(0, {2, 2, 2})}});
  return clip;
}

// A menu with an arm and a panel below it, and an animator on the menu that knows the clip "Out"
// but has no entry clip. The scene builder holds this, so a fixture must stay where it was
// constructed. The tests use the pointers at once, which relies on load_scene() having run the
// builder before it returns.
struct AnimFixture {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  Object *menu = nullptr, *arm = nullptr, *panel = nullptr;
  Animator* anim = nullptr;

  AnimFixture() {
    engine->register_scene("test", [this](Scene& s) {
      menu = s.create("Menu");
      arm = s.create("Arm", menu);
      panel = s.create("Panel", arm);
      panel->add<Image>();
      anim = &menu->add<Animator>();
      anim->add_clip("Out", out_clip());
    });
    engine->load_scene("test");
  }
  // Steps of a sixtieth of a second: 15 frames are 0.25 s, half of "Out", and 40 frames are about
  // 0.67 s, well past its end.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step_frame(1.0 / 60);
  }
  float y() const { return menu->local_position().y; }
};

TEST(Animator, TriggerPlaysTheClipToItsEndValuesThenLetsGo) {
  AnimFixture f;
  f.anim->set_trigger("Out");
  EXPECT_TRUE(f.anim->playing());
  f.frames(15);  // a quarter of a second
  // Halfway through a linear clip: 0.25 / 0.5 of 10 units is 5, and the alpha is halfway from 1 to
  // 0.
  EXPECT_NEAR(f.y(), 5, 1e-3f);
  EXPECT_NEAR(f.panel->get<Image>()->color.a, 0.5f, 1e-3f);
  f.frames(25);
  EXPECT_FALSE(f.anim->playing());
  EXPECT_NEAR(f.y(), 10, kEps);
  EXPECT_NEAR(f.arm->local_rotation().to_euler().z, 90, 1e-2f);
  EXPECT_NEAR(f.panel->get<Image>()->color.a, 0, kEps);
  // The track for "Missing/Thing" is passed over without being counted as an error.
  EXPECT_EQ(f.engine->error_count(), 0);

  // Once ended, the clip no longer holds the object.
  f.menu->set_local_position({3, 3, 3});
  f.frames(2);
  EXPECT_EQ(f.menu->local_position(), (Vec3{3, 3, 3}));
}

TEST(Animator, IgnoredTriggersAndStillTimeMoveNothing) {
  {
    AnimFixture f;
    f.anim->set_trigger("Nope");
    f.frames(40);
    EXPECT_FALSE(f.anim->playing()) << "unknown trigger";
    EXPECT_EQ(f.y(), 0);
  }
  {
    AnimFixture f;
    // The order matters: the animator is already off when the trigger arrives, so the clip must
    // not move anything, not even for one frame.
    f.anim->set_enabled(false);
    f.anim->set_trigger("Out");
    f.frames(40);
    EXPECT_EQ(f.y(), 0) << "disabled animator";
    EXPECT_EQ(f.panel->get<Image>()->color.a, 1);
  }
  {
    AnimFixture f;
    f.anim->set_trigger("Out");
    f.frames(15);
    f.anim->set_enabled(false);  // stops where it is
    f.frames(40);
    EXPECT_NEAR(f.y(), 5, 1e-3f);
    f.anim->set_enabled(true);  // no entry clip: nothing resumes
    f.frames(40);
    // Still 5: the interrupted clip neither goes on to 10 nor starts again from 0.
    EXPECT_NEAR(f.y(), 5, 1e-3f);
  }
  {
    AnimFixture f;
    f.engine->time().scale = 0;
    f.anim->set_trigger("Out");
    f.frames(40);
    EXPECT_EQ(f.y(), 0) << "time scale 0";
    // At scale 0 the clip is under way but its time stands still. It needs no second trigger to
    // finish once the scale is back at 1.
    EXPECT_TRUE(f.anim->playing());
    f.engine->time().scale = 1;
    f.frames(40);
    EXPECT_NEAR(f.y(), 10, kEps);
  }
}

TEST(Animator, UnscaledClipRunsAtTimeScaleZero) {
  AnimFixture f;
  AnimationClip clip = out_clip();
  clip.unscaled_time = true;
  f.anim->add_clip("Out", clip);  // replaces the scaled one
  f.engine->time().scale = 0;
  f.anim->set_trigger("Out");
  f.frames(40);
  // The same forty frames at scale 0 leave the scaled clip at 0 in the test above, so reaching 10
  // shows both that the clip was replaced and that it ignores the time scale.
  EXPECT_NEAR(f.y(), 10, kEps);
}

TEST(Animator, EntryClipPlaysEachTimeTheAnimatorIsEnabled) {
  AnimFixture f;
  AnimationClip away;
  away.tracks.push_back({AnimProperty::Scale, "", {at(0, {1, 1, 1}), at(0.2f, {0, 0, 0})}});
  // Switched off before the entry clip is set, so that the 20 frames that follow, longer than the
  // clip's 0.2 s, show that it waits for the animator to be enabled.
  f.anim->set_enabled(false);
  f.anim->set_entry_clip(away);
  f.frames(20);
  EXPECT_EQ(f.menu->local_scale(), Vec3::one());
  f.anim->set_enabled(true);
  f.frames(20);
  EXPECT_NEAR(f.menu->local_scale().x, 0, kEps);
  f.menu->set_local_scale(Vec3::one());
  f.menu->set_active(false);
  // Off and on again with no frame between; the clip must be playing at once, before the next
  // step.
  f.menu->set_active(true);  // reactivation enables it again
  EXPECT_TRUE(f.anim->playing());
}

TEST(Animator, PositionOfAnInterfaceObjectIsItsAnchoredPosition) {
  AnimFixture f;
  auto& rt = f.panel->add<RectTransform>();
  AnimationClip slide;
  slide.tracks.push_back({AnimProperty::Position, "Arm/Panel", {at(0, {0, 0, 0}), at(0.1f, {-300, 40, 0})}});
  f.anim->add_clip("Slide", slide);
  f.anim->set_trigger("Slide");
  f.frames(10);
  EXPECT_EQ(rt.anchored_position, (Vec2{-300, 40}));
  // The movement goes to the anchored position instead of the object's own position, not to both.
  EXPECT_EQ(f.panel->local_position(), Vec3{});
}

TEST(Animator, CopiesGetTheClipsButNotThePlayback) {
  AnimFixture f;
  f.anim->set_trigger("Out");
  // Five frames in, the original is in the middle of its clip, so a copy that took over the
  // playback would be playing too.
  f.frames(5);
  Object* copy = f.engine->scene().instantiate(*f.menu);
  auto* a = copy->get<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->playing());
  EXPECT_TRUE(a->has_clip("Out"));
}

TEST(AnimationClip, SamplingHoldsTheEndsAndEasesBetweenKeys) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The value runs from 2 to 10 over one second, so linear at 0.25 gives 2 + 8 * 0.25 = 4. InOut
  // follows 3t² - 2t³, which at 0.25 is 0.1875 - 0.03125 = 0.15625 and gives 3.25. Times of -1 and
  // 3 lie outside the keys and hold the first and last value.
  for (auto [ease, t, expected] : {Case{Ease::Linear, -1, 2}, Case{Ease::Linear, 0.25f, 4},
                                   Case{Ease::InOut, 0.25f, 2 + 8 * 0.15625f}, Case{Ease::InOut, 0.5f, 6},
                                   Case{Ease::Linear, 1, 10}, Case{Ease::InOut, 3, 10}}) {
    // Only the first key gets the ease under test: a key's ease shapes the stretch from it to the
    // next key.
    const std::vector<Keyframe> keys{at(0, {2, 0, 0}, ease), at(1, {10, 0, 0})};
    EXPECT_NEAR(sample_value(keys, t).x, expected, kEps) << static_cast<int>(ease) << " at " << t;
  }
  EXPECT_EQ(sample_value({}, 0.5f), Vec3{});
}

// A setter answers false for an object it does not handle. This one stores the color as a
// position, where the test can read it back.
bool paint_marker(Object& o, Color c) {
  if (o.name() != "Marker") return false;
  o.set_local_position({c.r, c.g, c.b});
  return true;
}

TEST(ColorTargets, RenderersTakeColorsAndAMeshChangesOnlyItsOwnMaterial) {
  AnimFixture f;
  // Both meshes start from this one material. Coloring the first must leave the second white, so
  // the color cannot be written into the shared material.
  auto shared = std::make_shared<const Material>();
  Object* a = f.engine->scene().create("A");
  Object* b = f.engine->scene().create("B");
  auto& mesh_a = a->add<MeshRenderer>(MeshRef{}, shared);
  auto& mesh_b = b->add<MeshRenderer>(MeshRef{}, shared);
  auto& sprite = f.engine->scene().create("Shield")->add<SpriteRenderer>();
  const Color red{1, 0, 0, 1};
  EXPECT_TRUE(set_object_color(*a, red));
  EXPECT_TRUE(set_object_color(sprite.object(), red));
  EXPECT_EQ(mesh_a.shared_material().color, red);
  EXPECT_EQ(mesh_b.shared_material().color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(sprite.color, red);
}

TEST(ColorTargets, RegisteredSetterTakesColorsOfOtherComponents) {
  AnimFixture f;
  Object* marker = f.engine->scene().create("Marker");
  EXPECT_FALSE(set_object_color(*marker, {1, 2, 3, 1}));
  // Registering the same function twice must do no harm. Nothing here takes it out again, and its
  // check of the name keeps it from answering for objects not called "Marker".
  add_color_setter(paint_marker);
  add_color_setter(paint_marker);
  EXPECT_TRUE(set_object_color(*marker, {1, 2, 3, 1}));
  EXPECT_EQ(marker->local_position(), (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace bb::test
