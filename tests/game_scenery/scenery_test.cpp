// The scenery behaviours on small fixture scenes: the background's start look and its picture
// change as it scrolls, the spin rate, the reveal interval, and the places fixed at start; and
// that none of their draws shifts the game's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "app/tools/pixel_change.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_gen.h"
#include "game/track/automatic_rotare.h"
#include "game/track/bg_cubes.h"
#include "game/track/detach_parent.h"
#include "game/track/enable_child_time.h"
#include "game/track/position_start.h"
#include "game/track/ran_pos.h"

namespace bb {
namespace {

// Builds tiny scenes in code, steps them at a fixed 60 frames a second and checks where the
// scenery behaviours put, turn, colour or reveal their objects. The Fixture loads the scene in its
// constructor, so a test sets a behaviour's fields inside the builder and finds the start values
// already applied afterwards. Times in seconds become frame counts, and the fixed seed makes each
// random draw repeatable. The last test needs no engine: it compares plain textures.
constexpr double kFrame = 1.0 / 60;

// The engine keeps the builder and runs it again on each load of "t", so whatever the builder
// captures by reference must outlive the fixture. Tests declare those locals before it.
struct Fixture {
  explicit Fixture(std::function<void(Scene&)> build, uint64_t seed = 1) {
    EngineConfig c;
    c.seed = seed;
    engine = std::make_unique<Engine>(c);
    engine->register_scene("t", std::move(build));
    engine->load_scene("t");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step_frame(kFrame);
  }
  // The name must belong to an object in the scene, as the result is dereferenced without a check.
  // A reload builds new objects, so references have to be fetched again after it.
  Object& find(std::string_view name) { return *engine->scene().find(name); }
  std::unique_ptr<Engine> engine;
};

// An angle in degrees as a turn from -180 to 180.
float signed_turn(float degrees) { return std::remainder(degrees, 360.0f); }

TextureRef picture(uint32_t seed) { return share(textures::noise(4, seed)); }

// The name matters: the tests fill ColorBgs for "ColorBG", and BgsObj and startCol for "BgObj".
// Callers fill these lists on the returned reference, while the scene is still being built and
// before the start values are drawn from them.
game::BgCubes& layer(Scene& s, const char* name) {
  Object& o = *s.create(name);
  o.add<MeshRenderer>(nullptr, Material{});
  return o.add<game::BgCubes>();
}

TEST(BgCubes, BgObjTakesAStartColourAndChangesPictureEachTimeTheOffsetPassesTheThreshold) {
  const TextureRef only = picture(1);
  Fixture f([&](Scene& s) {
    game::BgCubes& g = layer(s, "BgObj");
    // With a single picture in the list, the outcome of a change is known whatever the draw.
    g.BgsObj = {only};
    g.startCol = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  });
  game::BgCubes& g = *f.find("BgObj").get<game::BgCubes>();
  Material& m = f.find("BgObj").get<MeshRenderer>()->material();
  EXPECT_TRUE(m.color.r == 1 || m.color.g == 1) << "one of the start colours";
  f.frames(60);
  EXPECT_EQ(g.speed, 0) << "still until a run starts";
  EXPECT_EQ(m.texture, nullptr);

  g.scroll = true;
  std::vector<int> changes;  // frames of scrolling on which texOffset moved on
  // 1400 frames are about 23.3 s. Changes fall near frames 312, 792 and 1272, and a fourth would
  // come near 1752, so exactly three fit.
  for (int frame = 1; frame <= 1400; ++frame) {
    const float before = g.texOffset;
    f.frames(1);
    if (g.texOffset != before) {
      changes.push_back(frame);
      EXPECT_EQ(m.texture, only);
      EXPECT_FLOAT_EQ(g.texOffset, before + 1);
      // These two checks bracket the change: the offset is past the threshold now, and one frame's
      // step (0.125 / 60, about 0.002) earlier it was not. The first threshold is 1 - 0.35 = 0.65.
      EXPECT_GT(g.speed, before - 0.35f) << "changes once past texOffset - 0.35";
      EXPECT_LE(g.speed - 0.125f * static_cast<float>(kFrame), before - 0.35f) << "on the very frame";
    }
  }
  // 0.125 texture widths a second: past 0.65 after 5.2 s, then every 8 s.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_NEAR(changes[0], 312, 1);
  EXPECT_NEAR(changes[1] - changes[0], 480, 1);
  EXPECT_NEAR(changes[2] - changes[1], 480, 1);
  // Despite its name, speed is the distance scrolled so far, in texture widths; the rate is the
  // fixed 0.125 a second.
  EXPECT_FLOAT_EQ(m.texture_offset.x, g.speed);
  EXPECT_EQ(m.texture_offset.y, 0);
}

TEST(BgCubes, ALargeStartingSpeedChangesOnFramesInARowUntilTheThresholdCatchesUp) {
  Fixture f([](Scene& s) {
    game::BgCubes& g = layer(s, "BgObj");
    g.BgsObj = {picture(1)};
    g.startCol = {{1, 1, 1, 1}};
    g.speed = 3;
    g.scroll = true;
  });
  game::BgCubes& g = *f.find("BgObj").get<game::BgCubes>();
  // texOffset gains at most 1 a frame. From 1, a speed of 3 passes 0.65, 1.65 and 2.65 on three
  // frames in a row, giving 2, 3 and 4; the next threshold, 3.65, is still ahead, so it stays at
  // 4.
  for (float expected : {2.0f, 3.0f, 4.0f, 4.0f, 4.0f}) {
    f.frames(1);
    EXPECT_FLOAT_EQ(g.texOffset, expected);
  }
}

TEST(BgCubes, ColorBgShowsItsFirstPictureThreeTimesInFiveAndTilesTheThird) {
  const TextureRef p[3] = {picture(1), picture(2), picture(3)};
  int seen[3] = {0, 0, 0};
  constexpr int kLoads = 1500;
  // Every load draws afresh, as each retry does.
  Fixture f([&](Scene& s) { layer(s, "ColorBG").ColorBgs = {p[0], p[1], p[2]}; });
  // The load made by the constructor is not counted. All the loads share one engine, so its draws
  // carry on from load to load instead of repeating.
  for (int load = 0; load < kLoads; ++load) {
    f.engine->load_scene("t");
    const Material& m = f.find("ColorBG").get<MeshRenderer>()->material();
    // A picture that is not in the list gives 3, and the assertion stops the test before that
    // could index past the end of seen.
    const auto k = std::find(std::begin(p), std::end(p), m.texture) - std::begin(p);
    ASSERT_LT(k, 3);
    ++seen[k];
    const Vec2 want = k == 2 ? Vec2{8, 6} : Vec2{1, 1};
    EXPECT_EQ(m.texture_scale.x, want.x);
    EXPECT_EQ(m.texture_scale.y, want.y);
  }
  // Of 1500 loads about 900 should show the first picture and 300 each of the others. The margins,
  // 60 and 45 loads, are roughly three standard deviations.
  EXPECT_NEAR(seen[0] / double(kLoads), 0.6, 0.04);
  EXPECT_NEAR(seen[1] / double(kLoads), 0.2, 0.03);
  EXPECT_NEAR(seen[2] / double(kLoads), 0.2, 0.03);
}

TEST(BgCubes, ListsTooShortStopTheHandlerAtThatStep) {
  const TextureRef p[2] = {picture(1), picture(2)};
  // Two colour pictures: the picture is still set before the tiling test stops; empty lists
  // leave everything as it was; nothing throws past the handler.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Fixture f(
        [&](Scene& s) {
          layer(s, "ColorBG").ColorBgs = {p[0], p[1]};
          game::BgCubes& empty = layer(s, "BgObj");
          empty.scroll = true;
          // A speed of 2 is already past the first threshold of 0.65, so a picture change is due
          // from the first frame and meets the empty list.
          empty.speed = 2;
        },
        seed);
    f.frames(3);
    const Material& c = f.find("ColorBG").get<MeshRenderer>()->material();
    EXPECT_TRUE(c.texture == p[0] || c.texture == p[1]);
    EXPECT_EQ(c.texture_scale.x, 1);
    const Material& g = f.find("BgObj").get<MeshRenderer>()->material();
    EXPECT_EQ(g.texture, nullptr);
    EXPECT_EQ(g.color.r, 1);
    EXPECT_FLOAT_EQ(g.texture_offset.x, f.find("BgObj").get<game::BgCubes>()->speed) << "scrolls all the same";
    // A handler that stops at a list that is too short does not count as an engine error.
    EXPECT_EQ(f.engine->error_count(), 0);
  }
}

TEST(AutomaticRotare, TurnsAboutItsOwnZAtItsRateFromIndependentRandomStarts) {
  Fixture f([](Scene& s) {
    s.create("A")->add<game::AutomaticRotare>();
    s.create("B")->add<game::AutomaticRotare>();
    s.create("Slow")->add<game::AutomaticRotare>().zSpeed = 30;
  });
  Object& a = f.find("A");
  const Vec3 ea = a.rotation().to_euler(), eb = f.find("B").rotation().to_euler();
  EXPECT_EQ(ea.x, 0);
  EXPECT_EQ(ea.y, 0);
  EXPECT_GT(std::fabs(ea.z - eb.z), 1e-3f) << "independent draws";
  const struct {
    const char* name;
    float degrees_in_half_a_second;
  } cases[] = {{"A", -75}, {"Slow", -15}};
  // A positive zSpeed turns towards negative z: 30 degrees a second for half a second gives -15.
  // The default rate gives -75, which is 150 a second.
  for (const auto& c : cases) {
    Object& o = f.find(c.name);
    const Quat before = o.rotation();
    f.frames(30);
    // Undoing the earlier rotation first leaves the turn in the object's own axes, so the random
    // start angle drops out. The angles then go through signed_turn because -75 may come back as
    // 285.
    const Vec3 turn = (before.conjugate() * o.rotation()).to_euler();
    EXPECT_NEAR(signed_turn(turn.z), c.degrees_in_half_a_second, 0.05f) << c.name;
    EXPECT_NEAR(signed_turn(turn.x), 0, 1e-3f) << c.name;
    EXPECT_NEAR(signed_turn(turn.y), 0, 1e-3f) << c.name;
  }
}

TEST(EnableChildTime, RevealsOneChildPerIntervalAndStartsOverWhenEnabledAgain) {
  Fixture f([](Scene& s) {
    Object& holder = *s.create("Holder");
    for (const char* n : {"0", "1", "2"}) s.create(n, &holder)->set_active(false);
    holder.add<game::EnableChildTime>();  // 8.8 s
  });
  Object& holder = f.find("Holder");
  auto shown = [&] {
    std::vector<int> on;
    for (Object* c : holder.children()) on.push_back(c->active_self());
    return on;
  };
  f.frames(1);
  EXPECT_EQ(shown(), (std::vector<int>{1, 0, 0})) << "the first at once";
  // 8.8 s is frame 528 after the first, 17.6 s frame 1056.
  const struct {
    int to_frame;
    // The first reveal is on frame 1, so the others are due near frames 529 and 1057. Each is
    // checked a little before and a little after, and frame 2000 shows that running out of
    // children is harmless.
    std::vector<int> shown;
  } steps[] = {{526, {1, 0, 0}}, {530, {1, 1, 0}}, {1054, {1, 1, 0}}, {1058, {1, 1, 1}}, {2000, {1, 1, 1}}};
  int frame = 1;
  // to_frame counts from the start of the scene, so only the difference from the current frame is
  // stepped.
  for (const auto& s : steps) {
    f.frames(s.to_frame - frame);
    frame = s.to_frame;
    EXPECT_EQ(shown(), s.shown) << "frame " << frame;
  }
  auto& reveal = *holder.get<game::EnableChildTime>();
  EXPECT_EQ(reveal.sibling, 3);
  // Hiding the middle child makes the restart visible: child 0 comes first again, child 2 stays on
  // from before, and child 1 returns only after another full interval.
  holder.children()[1]->set_active(false);
  reveal.set_enabled(false);
  reveal.set_enabled(true);
  EXPECT_EQ(reveal.sibling, 0);
  f.frames(1);
  EXPECT_EQ(shown(), (std::vector<int>{1, 0, 1})) << "starts over; what it showed stays";
  f.frames(530);
  EXPECT_EQ(shown(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(f.engine->error_count(), 0);
}

TEST(PlacedAtStart, DetachRaiseAndScatterFixThePlaceOnce) {
  constexpr int kScattered = 60;
  Fixture f([](Scene& s) {
    Object& parent = *s.create("Parent");
    // The parent is moved, turned and doubled in size so that a detach which kept the local values
    // would show. Once free, the child needs a local scale of 2 to keep its size in the world.
    parent.set_position({5, 5, 5});
    parent.set_rotation(Quat::euler(0, 90, 0));
    parent.set_local_scale({2, 2, 2});
    Object& d = *s.create("Detached", &parent);
    d.set_local_position({1, 0, 0});
    d.add<game::detachParent>();
    Object& h = *s.create("Raised");
    h.set_position({4, 0, 7});
    auto& p = h.add<game::PositionStart>();
    p.min = 2;
    p.max = 3;
    for (int i = 0; i < kScattered; ++i) {
      Object& r = *s.create("Scattered");
      // The starting z of 5 lies outside the expected box, so finding 0 later proves that z is
      // replaced too.
      r.set_position({10, 1, 5});
      r.add<game::ranPos>();
    }
  });
  Object& d = f.find("Detached");
  const Vec3 world = d.position();
  f.frames(1);
  EXPECT_EQ(d.parent(), nullptr);
  EXPECT_NEAR((d.position() - world).length(), 0, 1e-5f);
  EXPECT_NEAR(d.local_scale().x, 2, 1e-5f);

  const Vec3 h = f.find("Raised").position();
  EXPECT_EQ(h.x, 4);
  EXPECT_EQ(h.z, 7);
  EXPECT_GE(h.y, 2);
  EXPECT_LE(h.y, 3);

  // Between (9, 1, 0) and (16.5, 3.5, 0), spread over the whole box.
  std::vector<Vec3> scattered;
  // find returns a single object, so the whole list is walked to collect all sixty; its entries
  // can be null.
  for (Object* o : f.engine->scene().objects())
    if (o && o->name() == "Scattered") scattered.push_back(o->position());
  ASSERT_EQ(scattered.size(), static_cast<size_t>(kScattered));
  float lo_x = 99, hi_x = -99, hi_y = -99;
  for (const Vec3& r : scattered) {
    EXPECT_GE(r.x, 9);
    EXPECT_LE(r.x, 16.5f);
    EXPECT_GE(r.y, 1);
    EXPECT_LE(r.y, 3.5f);
    EXPECT_EQ(r.z, 0);
    lo_x = std::min(lo_x, r.x);
    hi_x = std::max(hi_x, r.x);
    hi_y = std::max(hi_y, r.y);
  }
  // The range checks alone would pass if all the objects landed on one spot. These ask for some
  // within 1 of each x end and within 0.5 of the top.
  EXPECT_LT(lo_x, 10) << "some to the left";
  EXPECT_GT(hi_x, 15.5f);
  EXPECT_GT(hi_y, 3);

  f.frames(60);
  EXPECT_EQ(f.find("Raised").position().y, h.y) << "fixed once";
  // This relies on find returning the first object of that name in the order of the list walked
  // above.
  EXPECT_EQ(f.find("Scattered").position().x, scattered[0].x);
}

TEST(SceneryDraws, NeverShiftTheGamesGenerator) {
  // A scene full of scenery leaves the game's generator exactly where a bare engine has it, and
  // the same seed lays the same scenery.
  auto build = [](Scene& s) {
    s.create("Spin")->add<game::AutomaticRotare>();
    s.create("Raise")->add<game::PositionStart>().max = 5;
    s.create("Scatter")->add<game::ranPos>();
    game::BgCubes& g = layer(s, "BgObj");
    g.startCol = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    g.BgsObj = {picture(1), picture(2)};
    g.scroll = true;
    // Starting at 5 makes the layer change picture on five frames in a row, taking texOffset from
    // 1 to 6, so draws made while running are covered as well as those at the start.
    g.speed = 5;
  };
  Fixture a(build, 42), b(build, 42);
  EXPECT_EQ(a.find("Spin").rotation().to_euler().z, b.find("Spin").rotation().to_euler().z);
  EXPECT_EQ(a.find("Scatter").position().x, b.find("Scatter").position().x);
  a.frames(30);
  Engine bare(EngineConfig{.seed = 42});
  // One extra draw from the game's generator would shift the whole sequence, so eight values in a
  // row must match those of an engine that never loaded a scene.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a.engine->random().next_u32(), bare.random().next_u32());
}

TEST(PixelChange, CountsPixelsThatMoveInAnyLaterFrameWithinTheRegion) {
  // 4 x 2 frames: (0, 0) changes a lot in frame 1 and comes back; (3, 1) changes a little; (1, 1)
  // changes only in the last frame; a frame of another size is skipped.
  Texture a(4, 2, {0, 0, 0, 1}), b = a, c = a;
  b.set(0, 0, {1, 1, 1, 1});
  // On a scale of 0 to 255 this is about 10: above the threshold of 5 but below 16. The 0.5 in the
  // next frame is about 128, which 16 catches and 200 does not.
  b.set(3, 1, {0.04f, 0, 0, 1});
  c.set(1, 1, {0, 0.5f, 0, 1});
  // The odd-sized last frame is all white, so comparing it instead of skipping it would add
  // changes.
  const std::vector<Texture> frames = {a, b, c, Texture(2, 2, {1, 1, 1, 1})};
  const struct {
    int threshold;
    tools::Region region;
    int64_t changed, counted;
  } cases[] = {{16, {}, 2, 8}, {5, {}, 3, 8}, {16, {0, 0, 1, 0.5f}, 1, 4}, {16, {0.5f, 0, 1, 1}, 0, 4}, {200, {}, 1, 8}};
  // Regions are fractions of the picture. The right half holds 4 of the 8 pixels, and its one
  // change, at (3, 1), is too faint for 16, hence 0 of 4.
  for (const auto& k : cases) {
    const tools::Change got = tools::changed_pixels(frames, k.threshold, k.region);
    EXPECT_EQ(got.changed, k.changed) << k.threshold << " " << k.region.x0 << "," << k.region.y1;
    EXPECT_EQ(got.counted, k.counted);
  }
}

}  // namespace
}  // namespace bb
