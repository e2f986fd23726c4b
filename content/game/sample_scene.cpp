/*
 * Builds a demonstration scene in which 3D physics, a separate 2D view, particles and a small
 * interface run side by side. build_sample_scene makes the camera, player and menu objects itself,
 * then calls one builder each for the world, the side view and the interface. The three behaviours
 * drive what moves after that, apart from the physics bodies. SampleMover leaves its counts in the
 * settings store, where they can be read from outside the scene.
 */
#include "content/game/sample_scene.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/operations.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/texture_gen.h"
#include "engine/store/settings_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace bb::content {

namespace {

constexpr Color kCyan{0.1f, 0.85f, 1.0f, 1};
constexpr Color kMagenta{1.0f, 0.12f, 0.75f, 1};
constexpr Color kPurple{0.55f, 0.25f, 1.0f, 1};
constexpr Color kYellow{1.0f, 0.8f, 0.1f, 1};

/// Slides its object along x at one unit per second, counts seconds in the store, and offers
/// an operation and a virtual-button reaction for the automation tests.
class SampleMover : public BehaviourOf<SampleMover> {
 public:
  void on_start() override {
    schedule("Count", 0.5f, 1.0f, [this] { bump("SampleSeconds", 1); });
  }
  // The step is scaled by the frame's delta, so speed does not depend on frame rate: from x -1.1
  // the player reaches about 0.9 after two seconds. Without an Input system it still moves, only
  // the boost check is skipped.
  void on_frame() override {
    object().set_position(object().position() + Vec3{time().delta(), 0, 0});
    Input* in = engine().system<Input>();
    if (in && in->button_went_down("Boost")) bump("SampleBoosts", 1);
  }
  // The name "Bump" is a contract with the interface: the button made in build_interface refers to
  // it by the same string.
  void offer(Operations& ops) override {
    ops.add_int("Bump", [this](int by) { bump("SampleBumps", by); });
  }

 private:
  // Reads the stored count, adds to it and writes it back, so a negative `by` lowers it. With no
  // SettingsSystem the count is silently dropped.
  void bump(const char* key, int by) {
    if (auto* s = engine().system<SettingsSystem>()) s->store().set_int(key, s->store().get_int(key) + by);
  }
};

/// Turns its object steadily about its up and forward axes.
class SampleSpinner : public BehaviourOf<SampleSpinner> {
 public:
  Vec3 degrees_per_second{0, 40, 25};
  void on_frame() override {
    // Scaling by delta gives this frame's share of the turn: 40 degrees a second over a 0.02 s
    // frame is 0.8 degrees.
    const Vec3 d = degrees_per_second * time().delta();
    // The increment is multiplied on the right, so it turns about the object's own axes, not the
    // world's.
    object().set_rotation(object().rotation() * Quat::euler(d.x, d.y, d.z));
  }
};

/// Emits a burst from its particle system every `period` seconds.
class SampleBurst : public BehaviourOf<SampleBurst> {
 public:
  float period = 1.5f;
  int count = 80;
  void on_start() override {
    // The period is handed over once, at the start, while `count` and the particle system are
    // looked up again at each burst. An object without a ParticleSystem emits nothing.
    schedule("Burst", 0, period, [this] {
      if (auto* p = object().get<ParticleSystem>()) p->emit(count);
    });
  }
};

Material neon(Color c, float emission, TextureRef texture = nullptr) {
  Material m;
  m.color = c;
  m.emission = emission;
  m.texture = std::move(texture);
  return m;
}

Object* mesh_object(Scene& s, std::string name, MeshRef mesh, Material m, Vec3 at, Object* parent = nullptr) {
  Object* o = s.create(std::move(name), parent);
  o->set_position(at);
  o->add<MeshRenderer>(std::move(mesh), std::move(m));
  return o;
}

// Both anchors sit on one point, so `size` is the element's whole size and `pos` its offset from
// that point: anchor (0.5, 1) with (0, -50) lies 50 below the top centre.
RectTransform& rect(Object& o, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto& r = o.add<RectTransform>();
  r.anchor_min = r.anchor_max = anchor;
  r.anchored_position = pos;
  r.size_delta = size;
  return r;
}

void build_world(Scene& scene) {
  const TextureRef edge = share(textures::grid(128, 1, {0.08f, 0.06f, 0.14f, 1}, {1, 1, 1, 1}, 5, 16));
  // One mesh and one edge texture serve all three tiles and all five falling boxes.
  const MeshRef box = share(meshes::box());

  Object* sun = scene.create("Sun");
  sun->set_rotation(Quat::euler(50, 30, 0));
  sun->add<Light>().intensity = 0.9f;

  // The floor: three glowing tiles with static colliders.
  for (int i = 0; i < 3; ++i) {
    // Tiles stand 2.5 apart and are scaled to 2.4 wide, which leaves gaps of 0.1 with a unit box;
    // the row then spans x -1.2 to 6.2.
    Object* tile = mesh_object(scene, "Block " + std::to_string(i), box, neon(kPurple, 0.35f, edge),
                               {static_cast<float>(i) * 2.5f, -2, 2});
    tile->set_tag("Floor");
    tile->set_local_scale({2.4f, 0.4f, 3});
    tile->add<BoxCollider>();
  }

  // Neon boxes dropped from different heights onto the floor.
  const Color colours[] = {kCyan, kMagenta, kYellow, kCyan, kMagenta};
  // The bound must match the five entries in `colours`, which is indexed directly.
  for (int i = 0; i < 5; ++i) {
    // Box 0 starts at x -0.6, y 1.5 and box 4 at x 4.6, y 5.9: all above the tiles, and high
    // enough apart to land one after another.
    const Vec3 at{-0.6f + static_cast<float>(i) * 1.3f, 1.5f + static_cast<float>(i) * 1.1f, 2.2f};
    Object* b = mesh_object(scene, "Falling Box " + std::to_string(i), box, neon(colours[i], 0.8f, edge), at);
    b->set_local_scale(Vec3::one() * 0.7f);
    b->set_rotation(Quat::euler(10.0f * static_cast<float>(i), 25.0f * static_cast<float>(i), 0));
    b->add<BoxCollider>();
    b->add<Rigidbody>();
  }

  Object* ring = mesh_object(scene, "Ring", share(meshes::ring(1.0f, 0.08f)), neon(kCyan, 1.4f), {-2.2f, 1.2f, 4});
  ring->set_rotation(Quat::euler(0, 60, 0));
  // Replaces the default rates, so the ring turns about its up axis alone, without the 25 degree
  // roll.
  ring->add<SampleSpinner>().degrees_per_second = {0, 20, 0};

  Object* pyramid = mesh_object(scene, "Pyramid", share(meshes::pyramid()), neon(kMagenta, 0.9f, edge),
                                {5.6f, -1.2f, 3});
  pyramid->set_local_scale({1.2f, 1.2f, 1.2f});
  pyramid->add<SampleSpinner>().degrees_per_second = {0, 30, 0};

  Object* burst = scene.create("Burst");
  burst->set_position({2.5f, 2.8f, 5});
  auto& p = burst->add<ParticleSystem>();
  p.start_color = kYellow;
  p.start_size = 0.18f;
  p.start_speed = 3;
  p.start_lifetime = 1.2f;
  // No steady stream: every particle comes from SampleBurst, 80 at a time. They live 1.2 s and
  // bursts are 1.5 s apart, so one burst is gone about 0.3 s before the next.
  p.rate_over_time = 0;
  p.gravity_modifier = 0.2f;
  burst->add<SampleBurst>();
}

// A small 2D world far behind the main camera, seen through an orthographic camera in the
// bottom-right corner of the screen: a ball bouncing in a box under Box2D.
void build_side_view(Scene& scene) {
  // Everything in the side view is placed relative to this point, so changing it moves camera,
  // walls and ball together.
  const Vec3 origin{100, 0, 0};
  Object* cam = scene.create("Side Camera");
  cam->set_position(origin + Vec3{0, 0, -10});
  auto& c = cam->add<Camera>();
  c.orthographic = true;
  c.orthographic_size = 2.2f;
  // Fractions of the screen: 0.70 + 0.27 ends at 0.97, leaving a 3 % margin on the right.
  c.rect = {0.70f, 0.05f, 0.27f, 0.36f};
  c.background = {0.05f, 0.02f, 0.12f, 1};
  c.depth = 1;

  const MeshRef box = share(meshes::box());
  // Walls get a 2D collider but no Rigidbody2D, so they stay put when the ball hits them.
  auto wall = [&](const char* name, Vec3 at, Vec3 size) {
    Object* w = mesh_object(scene, name, box, neon(kPurple, 0.6f), origin + at);
    w->set_local_scale(size);
    w->add<BoxCollider2D>();
  };
  wall("Side Floor", {0, -2, 0}, {6, 0.2f, 1});
  wall("Side Left", {-2.9f, 0, 0}, {0.2f, 4, 1});
  wall("Side Right", {2.9f, 0, 0}, {0.2f, 4, 1});

  Object* ball = mesh_object(scene, "Ball", share(meshes::sphere(0.5f, 24, 12)), neon(kYellow, 1.2f),
                             origin + Vec3{-1.2f, 1.2f, 0});
  ball->set_local_scale(Vec3::one() * 0.6f);
  ball->add<Rigidbody2D>().set_velocity({2.2f, 0});
  // A bounce keeps about 0.92 of the impact speed, hence roughly 0.85 of the height. The ball
  // starts at y 1.2 with no upward speed, so it stays below the wall tops at y 2 although the box
  // has no lid.
  ball->add<CircleCollider2D>().set_restitution(0.92f);
}

void build_interface(Scene& scene) {
  Object* canvas = scene.create("Sample Canvas");
  canvas->add<Canvas>();
  auto& full = canvas->add<RectTransform>();
  // Anchors at opposite corners with a zero size delta stretch the canvas over its whole area, so
  // its children can anchor to the edges.
  full.anchor_min = {0, 0};
  full.anchor_max = {1, 1};
  full.size_delta = {0, 0};

  Object* title = scene.create("Title", canvas);
  rect(*title, {0.5f, 1}, {0, -50}, {700, 60});
  auto& t = title->add<Text>("BLOCKBEAT ENGINE SAMPLE");
  t.font_size = 40;
  t.bold = true;
  t.color = kCyan;

  Object* back = scene.create("Bar Back", canvas);
  rect(*back, {0, 1}, {190, -120}, {300, 26});
  auto& bi = back->add<Image>();
  bi.color = {0.12f, 0.08f, 0.2f, 1};
  bi.corner_radius = 6;
  Object* bar = scene.create("Bar", back);
  // Same size as its parent and centred on it, so the fill covers the back exactly; at 0.5 half of
  // the 300 width shows.
  rect(*bar, {0.5f, 0.5f}, {0, 0}, {300, 26});
  auto& fill = bar->add<Image>();
  fill.color = kMagenta;
  fill.corner_radius = 6;
  fill.set_fill_amount(0.5f);

  Object* button = scene.create("Bump Button", canvas);
  rect(*button, {0, 0}, {150, 70}, {220, 64});
  auto& img = button->add<Image>();
  img.color = {0.15f, 0.7f, 0.95f, 1};
  img.corner_radius = 14;
  img.glow = 10;
  // Aimed at the object named "Player" and the operation "Bump" with argument 1, so a press adds
  // one to "SampleBumps". Renaming the player or the operation breaks the link.
  button->add<Button>("Player", "Bump", 1);
  Object* label = scene.create("Bump Label", button);
  rect(*label, {0.5f, 0.5f}, {0, 0}, {220, 64});
  auto& lt = label->add<Text>("BUMP");
  lt.font_size = 28;
  lt.bold = true;
  lt.color = {0.02f, 0.02f, 0.08f, 1};
}

}  // namespace

// The "Boost" key is bound only when no binding exists yet, so building the scene again with the
// same engine neither adds a second one nor overrides an earlier choice.
void build_sample_scene(Scene& scene) {
  Object* camera = scene.create("Main Camera");
  camera->set_tag("MainCamera");
  camera->set_position({0, 1, -10});
  camera->set_rotation(Quat::euler(9, 7, 0));
  auto& cam = camera->add<Camera>();
  cam.field_of_view = 44;
  cam.background = {0.03f, 0.01f, 0.09f, 1};
  cam.background_bottom = Color{0.10f, 0.02f, 0.16f, 1};

  Object* player = scene.create("Player");
  player->set_tag("Player");
  player->set_position({-1.1f, 0.5f, 2});
  player->add<SampleMover>();
  // The virtual button the mover reacts to, with a key so that scripts and players can press it.
  if (Input* in = scene.engine().system<Input>(); in && !in->has_binding("Boost")) in->bind_key("Boost", "b");
  Object* menu = scene.create("Main Menu");
  Object* tutorial = scene.create("Tutorial", menu);
  // Starts inactive, which gives the hierarchy a hidden child under an active parent.
  tutorial->set_active(false);

  build_world(scene);
  build_side_view(scene);
  build_interface(scene);
}

}  // namespace bb::content
