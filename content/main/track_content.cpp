#include "content/main/track_content.h"

#include <string>

#include "content/main/enemy_content.h"
#include "content/main/player_content.h"
#include "content/main/track_layers.h"
#include "content/main/track_layout.h"
#include "content/main/track_look.h"
#include "content/main/ufo_content.h"
#include "content/main/track_parts.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/render/mesh_builder.h"
#include "game/track/ceiling_wall.h"
#include "game/track/destroy_object_sec.h"
#include "game/track/forwardpush.h"
#include "game/track/obstacle_cube.h"
#include "game/track/position_spectrum.h"
#include "game/track/spectrum.h"

namespace bb::content {

using namespace layout;
using namespace parts;

namespace {

// --- floor blocks -------------------------------------------------------------------------------

// Under the ceiling, a wall stands on the block that only the character running upside down on
// the ceiling clears: a single jump does not reach its top and a double jump cannot stay over it
// for its length. A solid piece tagged "Cubes2" (a unit box scaled to it, so its height is its
// y scale): running into it is a crash.
void ceiling_wall(Object& block, float height) {
  Object& wall = *block.scene().create("Wall", &block);
  wall.set_tag("Cubes2");
  const float h = kWallTop - kRaisedTop;
  wall.set_local_position({kWallStart + kWallLength / 2, height / 2 + h / 2, 0});
  wall.set_local_scale({kWallLength, h, kBlockDepth * 0.6f});
  box(wall, Vec3::one()).set_layer(layers::kBlocks);
  wall.add<MeshRenderer>(share(meshes::box()), looks::wall());
}

// A floor block from its spawn x to +kBlockLength, `height` tall around its centre.
void floor_block(Object& root, float height, const Material& look, bool raised, bool ceiling) {
  root.set_tag("Floor");
  carried_body(root, false);
  const Vec3 size{kBlockLength, height, kBlockDepth};
  const Vec3 centre{kBlockLength / 2, 0, 0};
  box(root, size, centre).set_layer(layers::kBlocks);
  // Blocks overlap a little; a raised block is drawn a hair deeper than a low one so the front
  // faces where they meet never share a plane.
  const Vec3 drawn{size.x, size.y, raised ? kBlockDepth + 0.04f : kBlockDepth};
  Mesh m = looks::tiled_box(drawn, centre);
  if (ceiling) {
    // The ceiling hangs over part of the block: the character can run on it upside down.
    const float span = kCeilingEnd - kCeilingStart;
    const float local_bottom = kCeilingBottom - kRaisedCentreY;
    const Vec3 csize{span, kCeilingThickness, kBlockDepth};
    const Vec3 ccentre{kCeilingStart + span / 2, local_bottom + kCeilingThickness / 2, 0};
    box(root, csize, ccentre).set_layer(layers::kBlocks);
    m.append(looks::tiled_box(csize, ccentre));
  }
  root.add<MeshRenderer>(share(std::move(m)), look);
  root.add<game::ObstacleCube>();
  lifetime(root, kBlockLife, false);

  if (raised) {
    // Running into the face of a raised block is a crash; its top edge forgives a late jump.
    Object& face = *root.scene().create("Obstacle", &root);
    face.set_tag("Obstacle");
    const float face_h = height - kStepGrace;
    box(face, {0.35f, face_h, kBlockDepth}, {0.075f, -height / 2 + face_h / 2, 0}, true).set_layer(layers::kHazards);
  }
}

// --- track pieces -------------------------------------------------------------------------------

// "Piramid3D": falls onto the block under it; the spawner turns it upside down, so its mesh
// points down.
void pyramid(Object& root) {
  root.set_tag("Cubes2");
  carried_body(root, true);
  // Upside down in its own frame: the hurt box sits at the (local top) base.
  const Vec3 hb = kPyramidHurtBox;
  box(root, hb, {0, kPyramidSize / 2 - hb.y / 2, 0});
  root.add<MeshRenderer>(share(looks::turned(meshes::pyramid(), Quat::euler(0, 0, 180))), looks::neon_purple());
  root.add<game::ObstacleCube>().Triggered = true;
  lifetime(root, kPieceLife, false);
}

// "Circle3D": a floating ring to fly through. Its hole scores; its rim ("Obstacle") hurts; an
// untouched ring that reaches "BackRemover" ends the run.
void ring(Object& root) {
  root.set_tag("Cubes");
  carried_body(root, false);
  box(root, kRingHole, {}, true).set_layer(layers::kPickups);
  Mesh torus = looks::turned(meshes::ring(kRingRadius, 0.13f, 40, 10), looks::ring_facing());
  root.add<MeshRenderer>(share(std::move(torus)), looks::glow(looks::kCyan, 2.2f));
  root.add<game::ObstacleCube>();
  lifetime(root, kPieceLife, false);

  Object& rim = *root.scene().create("Obstacle", &root);
  rim.set_tag("Obstacle");
  const float bar = 0.3f;
  const float at = kRingRadius;
  box(rim, {bar, bar, 1.6f}, {0, at, 0}, true).set_layer(layers::kHazards);
  box(rim, {bar, bar, 1.6f}, {0, -at, 0}, true).set_layer(layers::kHazards);
}

// "Lazer": a low laser fence on two posts; jump over it.
void laser(Object& root) {
  carried_body(root, true);
  // Upside down like the pyramid: local +y is down.
  const float base = kPyramidSize / 2;  // the fence stands on the local-top face
  Mesh posts;
  for (float sx : {-kLaserHalfSpan, kLaserHalfSpan}) {
    Object& post = *root.scene().create("Post", &root);
    post.set_tag("Cubes2");
    const Vec3 psize{0.2f, kLaserHeight, 0.6f};
    const Vec3 pcentre{sx, base - kLaserHeight / 2, 0};
    box(post, psize, pcentre);
    posts.append(meshes::box(psize), pcentre);
  }
  root.add<MeshRenderer>(share(std::move(posts)), looks::glow(looks::kMagenta, 1.4f));
  // The feet keep it standing on the block.
  box(root, {2 * kLaserHalfSpan + 0.2f, 0.1f, 0.6f}, {0, base - 0.05f, 0});

  Object& beam = *root.scene().create("Obstacle", &root);
  beam.set_tag("Obstacle");
  const Vec3 bsize{2 * kLaserHalfSpan, 0.12f, 0.12f};
  const Vec3 bcentre{0, base - kLaserHeight + 0.2f, 0};
  box(beam, {bsize.x, kLaserHeight - 0.15f, 0.5f}, {0, base - kLaserHeight / 2 - 0.05f, 0}, true);
  Material ray = looks::laser();
  Mesh beams;
  for (float dy : {0.0f, 0.22f, 0.44f}) beams.append(meshes::box(bsize), bcentre + Vec3{0, dy, 0});
  beam.add<MeshRenderer>(share(std::move(beams)), ray);
  root.add<game::ObstacleCube>();
  lifetime(root, kPieceLife, false);
}

// A gold token flown through for a point (a scoring trigger; its "Obstacle" child is empty).
void token(Object& parent, Vec3 local) {
  Object& gold = *parent.scene().create("Token", &parent);
  gold.set_tag("Cubes");
  gold.set_local_position(local);
  box(gold, {0.7f, 0.7f, 0.9f}, {}, true).set_layer(layers::kPickups);
  gold.add<MeshRenderer>(share(looks::turned(meshes::ring(0.3f, 0.08f, 24, 8), looks::ring_facing())),
                         looks::glow(looks::kGold, 2.2f));
  gold.add<game::ObstacleCube>();
  parent.scene().create("Obstacle", &gold);
}

// "Row1": laser hurdles floating just above the raised-block height, one every 10 units, each
// with a gold token over it for the jump that clears it well.
void row_of_hurdles(Object& root) {
  carried_body(root, false);
  root.add<game::ObstacleCube>();
  lifetime(root, kRowLife, true);
  Object& bars = *root.scene().create("Hurdles", &root);
  bars.set_tag("Obstacle");
  Mesh glow_mesh;
  for (int i = 0; i < kRowHurdles; ++i) {
    const float x = kRowSpacing * static_cast<float>(i);
    box(bars, {0.9f, kHurdleTop - kHurdleBottom, 0.9f}, {x, (kHurdleBottom + kHurdleTop) / 2 - kRowY, 0}, true)
        .set_layer(layers::kHazards);
    glow_mesh.append(meshes::box({1.0f, kHurdleTop - kHurdleBottom, 0.9f}),
                     {x, (kHurdleBottom + kHurdleTop) / 2 - kRowY, 0});
    token(root, {x, 1.5f - kRowY, 0});
  }
  bars.add<MeshRenderer>(share(std::move(glow_mesh)), looks::laser());
}

// "Row2": gates to fly through, like pipes with a gap: the bars above and below hurt until the
// gap's scoring volume is entered, which disarms them.
void row_of_gates(Object& root) {
  carried_body(root, false);
  root.add<game::ObstacleCube>();
  lifetime(root, kRowLife, true);
  for (int i = 0; i < kRowGates; ++i) {
    const float x = kRowSpacing * static_cast<float>(i);
    const float mid = kGateCentres[i];
    Object& gate = *root.scene().create("Gate", &root);
    gate.set_tag("Cubes");
    gate.set_local_position({x, mid - kRowY, 0});
    box(gate, {0.9f, kGateGap, 1.2f}, {}, true).set_layer(layers::kPickups);
    Mesh frame = meshes::box({0.25f, 0.12f, 1.2f});
    frame.append(meshes::box({0.25f, 0.12f, 1.2f}), {0, kGateGap / 2, 0});
    frame.append(meshes::box({0.25f, 0.12f, 1.2f}), {0, -kGateGap / 2, 0});
    gate.add<MeshRenderer>(share(std::move(frame)), looks::glow(looks::kGold, 2.0f));
    gate.add<game::ObstacleCube>();

    Object& bars = *root.scene().create("Obstacle", &gate);
    bars.set_tag("Obstacle");
    const float lo = kRaisedTop - mid, gap_lo = -kGateGap / 2, gap_hi = kGateGap / 2, hi = kGateTop - mid;
    box(bars, {0.3f, gap_lo - lo, 0.9f}, {0, (lo + gap_lo) / 2, 0}, true).set_layer(layers::kHazards);
    box(bars, {0.3f, hi - gap_hi, 0.9f}, {0, (gap_hi + hi) / 2, 0}, true).set_layer(layers::kHazards);
    Mesh placed;
    placed.append(meshes::box({0.35f, gap_lo - lo, 0.9f}), {0, (lo + gap_lo) / 2, 0});
    placed.append(meshes::box({0.35f, hi - gap_hi, 0.9f}), {0, (gap_hi + hi) / 2, 0});
    bars.add<MeshRenderer>(share(std::move(placed)), looks::laser());
  }
}

// --- effects ------------------------------------------------------------------------------------

// "CrashParticles": a magenta burst. Its child "Obstacle" (off unless a diving drone switches it
// on) makes the burst hurt for as long as it lasts.
void crash_particles(Object& root) {
  burst(root, looks::kMagenta, 70, 6, 0.16f, 1.0f);
  Object& hurt = *root.scene().create("Obstacle", &root);
  hurt.set_tag("Obstacle");
  box(hurt, {0.3f, 0.5f, 1.0f}, {}, true);
  hurt.set_active(false);
}

// "CubeOutline": a glowing square that grows and fades where the character touched a block.
void cube_outline(Object& root) {
  SpriteRenderer& s = root.add<SpriteRenderer>();
  s.texture = looks::outline_texture();
  s.color = looks::kGold;
  s.size = {1.1f, 1.1f};
  s.billboard = false;
  s.blend = BlendMode::Additive;
  root.set_rotation(Quat::euler(90, 0, 0));
  AnimationTrack grow{.property = AnimProperty::Scale, .path = "", .keys = {}};
  grow.keys = {Keyframe{.time = 0, .value = {1, 1, 1}}, Keyframe{.time = 0.45f, .value = {2.2f, 2.2f, 1}}};
  AnimationTrack fade{.property = AnimProperty::Color, .path = "", .keys = {}};
  fade.keys = {Keyframe{.time = 0, .value = {}, .color = looks::kGold},
               Keyframe{.time = 0.45f, .value = {}, .color = {1, 0.84f, 0.3f, 0}}};
  AnimationClip clip;
  clip.tracks = {grow, fade};
  root.add<Animator>().set_entry_clip(clip);
  lifetime(root, 0.5f, true);
}

// --- scene objects ------------------------------------------------------------------------------

// "Camera" carries the spawner: it stands at the origin while the spawner settles (0.2 s after the
// scene starts), then moves ahead so that pieces appear where the blocks do, out of sight.
void spawner_holder(Scene& scene) {
  Object& holder = *scene.create("Camera");
  AnimationTrack slide{.property = AnimProperty::Position, .path = "", .keys = {}};
  slide.keys = {Keyframe{.time = 0, .value = {0, 0, 0}}, Keyframe{.time = 0.5f, .value = {0, 0, 0}},
                Keyframe{.time = 0.6f, .value = {kSpawnX - 3, 0, 0}}};
  AnimationClip clip;
  clip.tracks = {slide};
  holder.add<Animator>().set_entry_clip(clip);

  Object& spawner = *scene.create("Spectrum");
  spawner.set_position({0, -3, 10});
  spawner.add<game::Spectrum>().set_enabled(false);
  spawner.add<game::PositionSpectrum>();
}

void start_block(Scene& scene) {
  Object& block = *scene.create("MusicCube(Clone)");
  block.set_position({kPlayerHomeX - 20, -2, kTrackZ});
  floor_block(block, kGroundHeight, looks::ground(), false, false);
  block.get<game::Forwardpush>()->set_enabled(false);
}

void track_ends(Scene& scene) {
  // Only as tall as the rings fly, so the floor blocks pass it by.
  Object& back = *scene.create("BackRemover");
  back.set_position({kBackRemoverX, 0, kTrackZ});
  box(back, {1, 4.5f, 8}, {0, 2.25f, 0}, true).set_layer(layers::kRemover);

  // Above the sky and below the floor: out of bounds.
  Object& bounds = *scene.create("Floor / Celling");
  bounds.set_tag("Obstacle");
  bounds.set_position({0, 0, kTrackZ});
  box(bounds, {200, 4, 10}, {0, kKillHeight + 2, 0}, true);
  box(bounds, {200, 4, 10}, {0, -kKillHeight - 2, 0}, true);
}

}  // namespace

void build_track(Scene& scene) {
  if (auto* physics = scene.engine().system<PhysicsSystem>()) layers::set_track_layers(*physics);
  spawner_holder(scene);
  start_block(scene);
  track_ends(scene);
}

void install_track_templates(Engine& engine) {
  Resources& r = engine.resources();
  r.add<Material>("neonPurp", [] { return std::make_shared<Material>(looks::neon_purple()); });
  r.add<Material>("TurnOn", [] { return std::make_shared<Material>(looks::turned_on()); });

  r.add_template("MusicCube", [](Object& o) { floor_block(o, kGroundHeight, looks::ground(), false, false); });
  r.add_template("MusicCubeTop", [](Object& o) { floor_block(o, kRaisedHeight, looks::raised(), true, false); });
  // The spawner's ceiling block: its wall stands only when the block can hold the pieces back.
  r.add_template("MusicCubeTop2", [](Object& o) {
    floor_block(o, kRaisedHeight, looks::ceiling(), true, true);
    ceiling_wall(o, kRaisedHeight);
    o.add<game::CeilingWall>().hold = kWallHold;
  });
  // The planned tracks' ceiling block: their planner keeps every piece away from its wall.
  r.add_template("MusicCubeWall", [](Object& o) {
    floor_block(o, kRaisedHeight, looks::ceiling(), true, true);
    ceiling_wall(o, kRaisedHeight);
  });
  r.add_template("Piramid3D", pyramid);
  r.add_template("Circle3D", ring);
  r.add_template("Lazer", laser);
  r.add_template("Row1", row_of_hurdles);
  r.add_template("Row2", row_of_gates);

  r.add_template("CrashParticles", crash_particles);
  r.add_template("ExplodeFx", [](Object& o) { burst(o, looks::kCyan, 50, 7, 0.14f, 0.8f); });
  r.add_template("CircleParticles", [](Object& o) { burst(o, looks::kGold, 36, 4, 0.12f, 0.6f); });
  r.add_template("CubeOutline", cube_outline);

  install_enemy_templates(engine);
  install_ufo_templates(engine);
  install_player_input(engine);
}

}  // namespace bb::content
