#include "content/main/enemy_content.h"
#include "content/main/scene_find.h"
#include "content/main/track_layers.h"

#include "content/main/track_layout.h"
#include "content/main/track_look.h"
#include "content/main/track_parts.h"
#include "content/main/ui_kit.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/render/mesh_builder.h"
#include "engine/ui/text.h"
#include "game/track/boost_ai.h"
#include "game/track/enemy_movement.h"
#include "game/track/forwardpush.h"
#include "game/track/obstacle_cube.h"
#include "game/track/portal.h"

namespace bb::content {

using namespace layout;
using namespace parts;

namespace {

constexpr Color kRed{1.0f, 0.18f, 0.22f, 1};
constexpr Color kOrange{1.0f, 0.5f, 0.1f, 1};
constexpr Color kGreen{0.2f, 1.0f, 0.45f, 1};

AnimationClip looping(AnimationTrack track) {
  AnimationClip clip;
  clip.tracks = {std::move(track)};
  clip.loop = true;
  return clip;
}

}  // namespace

// --- the robot ----------------------------------------------------------------------------------

// "Roboto": a squat red robot with a visor, spawned upside down (rotation (0, 0, 180)) like the
// pyramid, so its parts are laid out upright and then turned. It runs at the player a little
// faster than the track, hops now and then, and jumps what stands in its way (its trigger
// volume reaches ahead of it, along local +x, which is world -x once turned).
void build_robot(Object& root) {
  root.set_tag("Cubes2");
  Rigidbody& rb = carried_body(root, true);
  rb.set_mass(kRobotMass);
  root.get<game::Forwardpush>()->forwardMovementSpeed = -kRobotSpeed;
  const Quat flip = Quat::euler(0, 0, 180);
  box(root, kRobotSize);
  box(root, {1.0f, 0.6f, 0.8f}, flip * Vec3{-0.95f, 0, 0}, true);  // what is in its way

  Mesh shell = meshes::box({kRobotSize.x, kRobotSize.y * 0.7f, kRobotSize.z});
  shell.append(meshes::box({0.5f, 0.26f, 0.5f}), {0, kRobotSize.y * 0.35f + 0.1f, 0});  // head
  shell.append(meshes::box({0.06f, 0.22f, 0.06f}), {0, kRobotSize.y * 0.35f + 0.34f, 0});  // antenna
  for (float z : {-0.22f, 0.22f}) shell.append(meshes::box({0.16f, 0.16f, 0.16f}), {0, -kRobotSize.y * 0.42f, z});
  root.add<MeshRenderer>(share(looks::turned(std::move(shell), flip)), looks::glow(kRed, 0.45f));

  // The visor and the antenna's tip, facing the player.
  Object& eyes = *root.scene().create("Eyes", &root);
  Mesh visor = meshes::box({0.06f, 0.08f, 0.42f});
  visor.append(meshes::sphere(0.07f, 10, 6), {0.0f, 0.27f, 0});
  eyes.set_local_position(flip * Vec3{-0.25f, kRobotSize.y * 0.35f + 0.1f, 0});
  eyes.set_local_rotation(flip);
  eyes.add<MeshRenderer>(share(std::move(visor)), looks::glow(looks::kGold, 3.0f));
  // The eyes blink as it runs.
  AnimationTrack blink{.property = AnimProperty::Scale, .path = "", .keys = {}};
  blink.keys = {Keyframe{.time = 0, .value = {1, 1, 1}}, Keyframe{.time = 1.1f, .value = {1, 1, 1}},
                Keyframe{.time = 1.18f, .value = {1, 0.1f, 1}}, Keyframe{.time = 1.26f, .value = {1, 1, 1}}};
  eyes.add<Animator>().set_entry_clip(looping(blink));

  root.add<game::EnemyMovement>();
  lifetime(root, kPieceLife, true);
}

namespace {

// --- the boost drone ----------------------------------------------------------------------------

// "BoostCube": an orange drone with its nose along local -x, the way it shoots; its mode
// turns it (up, along -x, or down). It floats until its mode switches gravity on, and the track
// carries it.
void drone(Object& root) {
  root.set_tag("Drone");  // a tag the character's contacts do not know: the drone deals its own hit
  Rigidbody& rb = carried_body(root, true);
  rb.set_use_gravity(false);  // a down-mode drone hovers where it is put
  rb.set_mass(kDroneMass);
  box(root, kDroneSize);
  // A pod on a long fuselage, a nose along -x and fins at the back.
  Mesh body = meshes::box({kDroneSize.x * 0.8f, kDroneSize.y * 0.5f, kDroneSize.z * 0.5f});
  body.append(meshes::box({0.55f, kDroneSize.y, kDroneSize.z}), {-0.2f, 0, 0});
  Mesh nose = looks::turned(meshes::pyramid(), Quat::euler(0, 0, 90));  // points along -x
  for (Vec3& p : nose.positions) p = scale(p, {0.35f, 0.32f, 0.32f}) + Vec3{-kDroneSize.x * 0.45f - 0.17f, 0, 0};
  body.append(nose);
  for (float s : {-1.0f, 1.0f}) {
    body.append(meshes::box({0.22f, 0.04f, kDroneSize.z * 1.5f}), {kDroneSize.x * 0.42f, s * 0.12f, 0});
    body.append(meshes::box({0.22f, kDroneSize.y * 1.5f, 0.04f}), {kDroneSize.x * 0.42f, 0, s * 0.12f});
  }
  root.add<MeshRenderer>(share(std::move(body)), looks::glow(kOrange, 0.7f));
  // The thruster glows at its back.
  Object& jet = *root.scene().create("Jet", &root);
  jet.set_local_position({kDroneSize.x * 0.5f + 0.05f, 0, 0});
  jet.set_local_rotation(Quat::euler(0, 90, 0));  // streams along local +x
  ParticleSystem& p = jet.add<ParticleSystem>();
  p.start_color = looks::kGold;
  p.start_speed = 2.5f;
  p.rate_over_time = 40;
  p.start_lifetime = 0.25f;
  p.start_size = 0.09f;
  p.spread_degrees = 20;
  root.add<game::BoostAI>();
  lifetime(root, kPieceLife, true);
}

// "EqulizerBomb": equalizer bars that shoot up out of the floor where a drone dived, and sink.
void equalizer_bomb(Object& root) {
  Rigidbody& rb = root.add<Rigidbody>();
  rb.set_is_kinematic(true);
  rb.set_use_gravity(false);
  root.add<game::Forwardpush>().forwardMovementSpeed = -kTrackSpeed;
  const float heights[] = {1.4f, 2.2f, 2.9f, 2.4f, 3.1f, 2.0f, 1.5f};
  const Color colours[] = {looks::kCyan, looks::kMagenta, looks::kGold};
  for (int i = 0; i < 7; ++i) {
    Object& bar = *root.scene().create("Bar", &root);
    bar.set_local_position({(static_cast<float>(i) - 3) * 0.32f, 0, 0});
    Mesh m = meshes::box({0.22f, 1, 0.5f});
    for (Vec3& v : m.positions) v.y += 0.5f;  // grows up from its foot
    bar.add<MeshRenderer>(share(std::move(m)), looks::glow(colours[i % 3], 2.6f));
    AnimationTrack grow{.property = AnimProperty::Scale, .path = "", .keys = {}};
    const float h = heights[i];
    grow.keys = {Keyframe{.time = 0, .value = {1, 0.01f, 1}, .ease = Ease::InOut},
                 Keyframe{.time = 0.18f + 0.03f * static_cast<float>(i % 3), .value = {1, h, 1}, .ease = Ease::InOut},
                 Keyframe{.time = 0.5f, .value = {1, h * 0.55f, 1}, .ease = Ease::InOut},
                 Keyframe{.time = 0.9f, .value = {1, 0.01f, 1}}};
    AnimationClip clip;
    clip.tracks = {grow};
    bar.add<Animator>().set_entry_clip(clip);
  }
  lifetime(root, 1.0f, true);
}

// --- the laser gate -----------------------------------------------------------------------------

// "PortalX", made at y 2.5: the button "Portal 1" on the floor, then, kPortalGap further on, the
// ring "Portal" around the electric band "Electricity" (tagged "Obstacle": it hurts until the
// button has switched it off). The band hangs from its end "Target" down to the floor; once the
// button is pressed "Target" sinks to y -1 and the band with it, into the floor.
void portal_gate(Object& root) {
  carried_body(root, false);
  lifetime(root, kPieceLife + kPortalGap / kTrackSpeed, false);
  const float floor_y = kGroundTop - kRowY;  // the ground's top, in the gate's frame

  Object& button = *root.scene().create("Portal 1", &root);
  button.set_local_position({-kPortalGap, floor_y + kPortalButtonHeight / 2, 0});
  box(button, {0.8f, kPortalButtonHeight, 3.0f}, {}, true).set_layer(layers::kHazards);
  button.add<game::portal>();
  auto look = [&](const char* name, Color c, bool on) {
    Object& o = *root.scene().create(name, &button);
    Mesh m = meshes::box({0.12f, kPortalButtonHeight, 0.12f});  // a post with a lamp on top
    for (Vec3& v : m.positions) v.z -= 1.0f;
    Mesh lamp = meshes::sphere(0.26f, 16, 10);
    m.append(lamp, {0, kPortalButtonHeight / 2 + 0.1f, -1.0f});
    Mesh pad = meshes::box({0.7f, 0.08f, 1.6f});
    m.append(pad, {0, -kPortalButtonHeight / 2 + 0.04f, 0});
    o.add<MeshRenderer>(share(std::move(m)), looks::glow(c, on ? 3.0f : 1.8f));
    o.set_active(!on);
  };
  look("PortalBtn", kRed, false);
  look("PortalBtnON", kGreen, true);

  Object& band = *root.scene().create("Electricity", &root);
  band.set_tag("Obstacle");
  box(band, {0.5f, kPortalBandTop - kGroundTop, 3.0f}, {0, (kPortalBandTop + kGroundTop) / 2 - kRowY, 0}, true)
      .set_layer(layers::kHazards);
  Object& target = *root.scene().create("Target", &band);
  target.set_local_position({0, kPortalBandTop - kRowY, 0});
  // Blue electricity: additive, so the curtain's crossing wires glow where they meet.
  Material zap = looks::glow({0.45f, 0.75f, 1.0f, 1}, 1.1f);
  zap.blend = BlendMode::Additive;
  zap.unlit = true;
  Mesh curtain;
  const float h = kPortalBandTop - kGroundTop;
  for (float z : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) curtain.append(meshes::box({0.06f, h, 0.06f}), {0, -h / 2, z});
  for (int i = 0; i < 6; ++i) curtain.append(meshes::box({0.04f, 0.04f, 2.0f}), {0, -h * (static_cast<float>(i) + 0.5f) / 6, 0});
  Object& glow = *root.scene().create("Band", &target);
  glow.set_local_rotation(looks::ring_facing() * Quat::euler(0, -90, 0));  // in the ring's plane
  glow.add<MeshRenderer>(share(std::move(curtain)), zap);

  Object& ring = *root.scene().create("Portal", &root);
  const float radius = (kPortalBandTop - kGroundTop) / 2 + 0.3f;
  ring.set_local_position({0, (kPortalBandTop + kGroundTop) / 2 - kRowY, 0});
  box(ring, {1.0f, 2 * radius, 2 * radius}, {}, true);
  ring.add<MeshRenderer>(share(looks::turned(meshes::ring(radius, 0.16f, 56, 10), looks::ring_facing())),
                         looks::glow(looks::kPurple, 2.4f));
  ring.add<game::portal>();
}

// --- scoring steps ------------------------------------------------------------------------------

// "CubeSteps": a row of scoring steps on its own, carried by the track; made at the ground's top.
void cube_steps(Object& root) {
  carried_body(root, false);
  lifetime(root, kPieceLife + 1.0f, false);
  scoring_steps(root, kGroundTop);
}

}  // namespace

void install_enemy_templates(Engine& engine) {
  Resources& r = engine.resources();
  r.add_template("Roboto", build_robot);
  r.add_template("BoostCube", drone);
  r.add_template("EqulizerBomb", equalizer_bomb);
  r.add_template("PortalX", portal_gate);
  r.add_template("CubeSteps", cube_steps);
}

void build_heart(Scene& scene) {
  Object* bar = find_any(scene, "Power Bar");
  Object* icon = bar ? bar->child("2") : nullptr;
  if (!icon) return;
  Object& heart = ui::node(scene, "Heart 2", *icon, ui::at({0.5f, 0.5f}, {0, 1}, {20, 20}));
  ui::label(heart, "\u2665", 16, ui::kWhite);
}

}  // namespace bb::content
