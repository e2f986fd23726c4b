// Rendering components: material copies, line positions, particles, and the frame the render
// system builds from a scene.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>

#include "engine/render/mesh_builder.h"
#include "tests/render/fixture.h"

namespace bb::test {
namespace {

constexpr Color kCyan{0.1f, 0.9f, 1, 1};
constexpr Color kRed{1, 0.1f, 0.1f, 1};
constexpr Color kGreen{0.1f, 1, 0.2f, 1};

Material lit(Color c, float emission = 0) {
  Material m;
  m.color = c;
  m.emission = emission;
  return m;
}

MeshRef cube() {
  static MeshRef m = share(meshes::box());
  return m;
}

TEST(MeshRendererMaterial, MaterialCopiesOnWriteAndChangesOnlyThatObject) {
  auto e = render_engine([](Scene&) {});
  e->resources().add_template("Block", [](Object& root) { root.add<MeshRenderer>(cube(), lit(kCyan)); });
  Object* original = e->resources().template_object("Block");
  Scene& s = e->scene();
  Object* a = s.instantiate(*original);
  Object* b = s.instantiate(*original);
  MeshRenderer& ra = *a->get<MeshRenderer>();
  MeshRenderer& rb = *b->get<MeshRenderer>();
  EXPECT_EQ(&ra.shared_material(), &rb.shared_material());  // shared until changed

  ra.material().color = kRed;
  EXPECT_EQ(ra.shared_material().color, kRed);
  EXPECT_EQ(&ra.material(), &ra.material());  // one own copy, not a new one per call
  EXPECT_EQ(rb.shared_material().color, kCyan);
  EXPECT_EQ(original->get<MeshRenderer>()->shared_material().color, kCyan);

  // A copy of a changed object starts red but does not follow later changes of the original.
  Object* c = s.instantiate(*a);
  ra.material().color = kGreen;
  EXPECT_EQ(c->get<MeshRenderer>()->shared_material().color, kRed);
  b->get<MeshRenderer>()->set_material(lit(kGreen, 2));
  EXPECT_EQ(ra.shared_material().emission, 0);

  frames(*e, 1);
  const auto& draws = render(*e).last_frame().meshes;
  ASSERT_EQ(draws.size(), 3u);  // the template's original is never drawn
  EXPECT_EQ(draws[0].material.color, kGreen);
  EXPECT_EQ(draws[1].material.emission, 2);
  EXPECT_EQ(draws[2].material.color, kRed);
}

TEST(LineRendererPositions, IndexOutOfRangeIsIgnoredAndCountsAreClamped) {
  LineRenderer line;
  line.set_position_count(3);
  ASSERT_EQ(line.position_count(), 3);
  line.set_position(1, {1, 2, 3});
  for (int bad : {-1, 3, 4, INT_MAX, INT_MIN}) line.set_position(bad, {9, 9, 9});
  EXPECT_EQ(line.positions, (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}, {0, 0, 0}}));
  EXPECT_EQ(line.position(1), (Vec3{1, 2, 3}));
  EXPECT_EQ(line.position(7), (Vec3{}));
  line.set_position_count(-4);
  EXPECT_EQ(line.position_count(), 0);
  line.set_position_count(INT_MAX);
  EXPECT_EQ(line.position_count(), LineRenderer::kMaxPositions);
}

struct Sparks {
  std::unique_ptr<Engine> engine;
  ParticleSystem* ps = nullptr;
};

Sparks sparks(uint64_t seed = 1, float rate = 0) {
  Sparks r;
  r.engine = render_engine(
      [&](Scene& s) {
        Object* o = s.create("Sparks");
        o->set_position({1, 2, 3});
        r.ps = &o->add<ParticleSystem>();
        r.ps->rate_over_time = rate;
        r.ps->start_lifetime = 2;
      },
      1280, 720, seed);
  return r;
}

TEST(ParticleSystemEmission, EmitBurstsRateEmitsOverFrameTimeAndEmissionOffStopsOnlyTheRate) {
  Sparks p = sparks(1, 60);
  frames(*p.engine, 30);  // half a second at 60 a second
  EXPECT_NEAR(p.ps->live_count(), 30, 1);

  p.ps->set_emission(false);
  EXPECT_FALSE(p.ps->emission_enabled());
  int before = p.ps->live_count();
  frames(*p.engine, 30);
  EXPECT_EQ(p.ps->live_count(), before);  // nothing new, nothing old enough to die yet
  p.ps->emit(5);
  p.ps->emit(-3);
  EXPECT_EQ(p.ps->live_count(), before + 5);

  // Time scale 0: they stand still and do not age.
  p.engine->time().scale = 0;
  frames(*p.engine, 300);
  EXPECT_EQ(p.ps->live_count(), before + 5);
  p.engine->time().scale = 1;
  frames(*p.engine, 121);  // past every lifetime
  EXPECT_EQ(p.ps->live_count(), 0);

  p.ps->max_particles = 10;
  p.ps->emit(50);
  EXPECT_EQ(p.ps->live_count(), 10);
}

TEST(ParticleSystemEmission, LowQualityMakesHalfOfBurstsAndOfTheRate) {
  Sparks p = sparks(1, 60);
  render(*p.engine).set_quality(Quality::Low);
  EXPECT_EQ(render(*p.engine).renderer().quality(), Quality::Low);
  frames(*p.engine, 60);  // one second at 60 a second: half of 60, one particle at a time
  EXPECT_NEAR(p.ps->live_count(), 30, 1);
  p.ps->set_emission(false);
  const int before = p.ps->live_count();
  p.ps->emit(40);
  for (int i = 0; i < 10; ++i) p.ps->emit(1);  // single particles are halved evenly, not rounded up
  EXPECT_EQ(p.ps->live_count(), before + 25);
  render(*p.engine).set_quality(Quality::High);
  p.ps->emit(10);
  EXPECT_EQ(p.ps->live_count(), before + 35);
}

TEST(ParticleSystemEmission, StartSettingsReachTheFrameAndPlayOnEnableBursts) {
  Sparks p = sparks();
  p.ps->set_start_color({1, 0.5f, 0.2f, 0.8f});
  p.ps->start_size = 0.3f;
  p.ps->start_speed = 4;
  p.ps->emit(20);
  frames(*p.engine, 1);
  const auto& drawn = render(*p.engine).last_frame().particles;
  ASSERT_EQ(drawn.size(), 20u);
  for (const Particle& q : drawn) {
    EXPECT_EQ(q.size, 0.3f);
    EXPECT_EQ(q.color.r, 1);
    EXPECT_EQ(q.color.g, 0.5f);
    EXPECT_NEAR(q.color.a, 0.8f * (1 - (1 / 60.0f) / 2), 1e-4f);  // fading over its 2 s
    EXPECT_NEAR((q.position - Vec3{1, 2, 3}).length(), 4 / 60.0f, 1e-4f);  // one frame at start speed
  }

  Object& o = p.ps->object();
  p.ps->play_on_enable = 12;
  o.set_active(false);
  EXPECT_EQ(p.ps->live_count(), 0);  // an inactive system keeps nothing
  o.set_active(true);
  EXPECT_EQ(p.ps->live_count(), 12);
}

TEST(ParticleSystemEmission, OwnGeneratorRepeatsPerSeedAndLeavesTheGamesAlone) {
  auto positions = [](uint64_t seed) {
    Sparks p = sparks(seed);
    p.ps->emit(8);
    frames(*p.engine, 3);
    std::vector<Vec3> out;
    for (const Particle& q : render(*p.engine).last_frame().particles) out.push_back(q.position);
    // The game's generator is exactly where a fresh one with the same seed starts.
    Random fresh(seed);
    EXPECT_EQ(p.engine->random().next_u32(), fresh.next_u32());
    return out;
  };
  EXPECT_EQ(positions(5), positions(5));
  EXPECT_NE(positions(5), positions(6));

  // Without a render system the component is inert.
  Engine bare;
  bare.register_scene("s", [](Scene& s) { s.create("P")->add<ParticleSystem>().play_on_enable = 4; });
  bare.load_scene("s");
  ParticleSystem* ps = bare.scene().find("P")->get<ParticleSystem>();
  ps->emit(3);
  bare.step_frame(1.0 / 60);
  EXPECT_EQ(ps->live_count(), 0);
}

// Headless runs build no frames: particles then live and die as seen ones do, and leave the
// generator where seen ones would, so a frame built later draws exactly what a seen run draws
// for the particles born since.
TEST(ParticleSystemEmission, UnseenParticlesLiveAndDrawAsSeenOnes) {
  // Frames built for the first `seen_until` frames only (then not, until the end).
  auto run = [](int seen_until) {
    Sparks p = sparks(3, 45);
    std::vector<int> counts;
    for (int i = 0; i < 200; ++i) {  // past a lifetime, with bursts, the rate and a shorter lifetime
      render(*p.engine).set_build_frames(i < seen_until);
      if (i % 50 == 0) p.ps->emit(7);
      if (i == 120) p.ps->start_lifetime *= 0.25f;  // the newest now die before older ones
      frames(*p.engine, 1);
      counts.push_back(p.ps->live_count());
    }
    p.ps->set_emission(false);
    render(*p.engine).set_build_frames(true);
    p.ps->emit(6);
    frames(*p.engine, 2);
    std::vector<Vec3> drawn;
    for (const Particle& q : render(*p.engine).last_frame().particles) drawn.push_back(q.position);
    return std::pair{counts, drawn};
  };
  const auto [seen_counts, seen_drawn] = run(200);
  for (int seen_until : {0, 90}) {
    const auto [unseen_counts, unseen_drawn] = run(seen_until);
    EXPECT_EQ(unseen_counts, seen_counts) << seen_until;
    ASSERT_EQ(unseen_drawn.size(), 6u) << seen_until;  // only those born once frames were built again
    EXPECT_EQ(unseen_drawn, std::vector<Vec3>(seen_drawn.end() - 6, seen_drawn.end())) << seen_until;
  }
}

TEST(RenderSystemFrame, SmallSceneGivesTheExpectedDraws) {
  Object *hidden = nullptr, *shown = nullptr, *sun = nullptr;
  MeshRenderer* disabled = nullptr;
  auto e = render_engine([&](Scene& s) {
    Object* cam = s.create("Main Camera");
    cam->set_tag("MainCamera");
    cam->set_position({0, 1, -10});
    cam->add<Camera>().background = {0.05f, 0, 0.1f, 1};
    shown = s.create("Block");
    shown->set_position({1, 0, 2});
    shown->set_local_scale({2, 1, 1});
    shown->add<MeshRenderer>(cube(), lit(kCyan, 1));
    hidden = s.create("Hidden Block");
    hidden->add<MeshRenderer>(cube());
    hidden->set_active(false);
    disabled = &s.create("Switched Off")->add<MeshRenderer>(cube());
    disabled->set_enabled(false);
    s.create("No Mesh")->add<MeshRenderer>();
    Object* group = s.create("Group");
    group->set_local_scale({2, 2, 2});
    Object* glow = s.create("Glow", group);
    glow->set_position({0, 3, 5});
    glow->add<SpriteRenderer>().size = {1, 0.5f};
    LineRenderer& laser = s.create("Laser")->add<LineRenderer>();
    laser.positions = {{-4, 0, 8}, {4, 0, 8}};
    laser.color = kRed;
    Object* local = s.create("Local Line");
    local->set_position({0, 5, 0});
    LineRenderer& rel = local->add<LineRenderer>();
    rel.use_world_space = false;
    rel.positions = {{0, 0, 0}, {1, 0, 0}};
    s.create("Stub Line")->add<LineRenderer>().positions = {{1, 1, 1}};  // one point: nothing
    sun = s.create("Sun");
    sun->set_rotation(Quat::euler(50, 0, 0));
    sun->add<Light>().intensity = 0.6f;
    for (int i = 0; i < 6; ++i) {
      Object* lamp = s.create("Lamp " + std::to_string(i));
      lamp->set_position({0, 1, 40.0f - static_cast<float>(i) * 8});  // the last ones are nearest
      Light& l = lamp->add<Light>();
      l.type = LightType::Point;
      l.range = static_cast<float>(i);
    }
  });
  RenderSystem& rs = render(*e);
  rs.fog().enabled = true;
  rs.add_overlay_source([](std::vector<OverlayItem>& items) { 
    OverlayText t;
    t.text = "1280";
    items.push_back(t);
  });
  int failing = rs.add_overlay_source([](std::vector<OverlayItem>&) { throw std::runtime_error("broken"); });
  frames(*e, 1);

  const Frame& f = rs.last_frame();
  ASSERT_TRUE(f.camera.has_value());
  EXPECT_EQ(f.camera->position, (Vec3{0, 1, -10}));
  EXPECT_EQ(f.camera->viewport, (Viewport{0, 0, 1280, 720}));
  EXPECT_EQ(f.camera->clear_color, (Color{0.05f, 0, 0.1f, 1}));
  ASSERT_EQ(f.meshes.size(), 1u);
  EXPECT_EQ(f.meshes[0].model, Mat4::trs({1, 0, 2}, {}, {2, 1, 1}));
  EXPECT_EQ(f.meshes[0].material.emission, 1);
  ASSERT_EQ(f.sprites.size(), 1u);
  EXPECT_EQ(f.sprites[0].size, (Vec2{2, 1}));  // scaled by the parent
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[0].color, kRed);
  EXPECT_EQ(f.lines[1].points, (std::vector<Vec3>{{0, 5, 0}, {1, 5, 0}}));
  EXPECT_NEAR(dot(f.lighting.sun.direction, sun->forward()), 1, 1e-6f);
  EXPECT_EQ(f.lighting.sun.intensity, 0.6f);
  ASSERT_EQ(f.lighting.points.size(), 6u);
  EXPECT_EQ(f.lighting.points[0].range, 5);  // nearest the camera first
  EXPECT_EQ(f.lighting.points[3].range, 2);
  EXPECT_TRUE(f.fog.enabled);
  ASSERT_EQ(f.overlay.size(), 1u);
  EXPECT_EQ(std::get<OverlayText>(f.overlay[0]).text, "1280");
  EXPECT_EQ(e->error_count(), 1);  // the broken source is reported, the frame still drawn
  EXPECT_EQ(rs.renderer().stats().mesh_draws, 1);
  EXPECT_EQ(static_cast<NullRenderer&>(rs.renderer()).texts(), (std::vector<std::string>{"1280"}));
  EXPECT_FALSE(rs.screenshot("/tmp/never-written.png"));  // the null renderer has no pixels

  // Activity changes reach the next frame; destroyed objects leave it.
  rs.remove_overlay_source(failing);
  hidden->set_active(true);
  disabled->set_enabled(true);
  e->scene().destroy(*shown);
  frames(*e, 1);
  EXPECT_EQ(rs.last_frame().meshes.size(), 2u);
  EXPECT_EQ(e->error_count(), 1);
}

}  // namespace
}  // namespace bb::test
