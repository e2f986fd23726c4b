// The render thread and the render system's hand-over to it, without a display: one frame in
// flight at most, work that needs the context runs on the thread, and a frame handed over keeps
// what it draws alive while the scene lets go of it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/render/mesh_builder.h"
#include "engine/render/render_thread.h"
#include "tests/render/fixture.h"

namespace bb::test {
namespace {

using namespace std::chrono_literals;

TEST(RenderThread, OneFrameInFlightAndOtherWorkWaitsForItOnTheThread) {
  std::atomic<int> in_flight{0}, most_in_flight{0}, drawn{0};
  std::atomic<bool> detached{false};
  std::thread::id attached_on, drawn_on, detached_on;
  std::vector<int> slots;
  int drawn_at_detach = -1;
  RenderThread::Hooks hooks;
  hooks.attach = [&](std::string&) {
    attached_on = std::this_thread::get_id();
    return true;
  };
  hooks.draw = [&](int slot) {
    most_in_flight = std::max(most_in_flight.load(), ++in_flight);
    drawn_on = std::this_thread::get_id();
    std::this_thread::sleep_for(1ms);
    slots.push_back(slot);
    --in_flight;
    ++drawn;
  };
  hooks.detach = [&] {
    detached_on = std::this_thread::get_id();
    drawn_at_detach = drawn;
    detached = true;
  };
  std::string error;
  auto t = RenderThread::start(hooks, error);
  ASSERT_TRUE(t) << error;
  EXPECT_NE(attached_on, std::this_thread::get_id());

  constexpr int kFrames = 20;
  for (int i = 0; i < kFrames; ++i) {
    t->submit(i % 2);
    // Handing a frame over waits for the one before it.
    EXPECT_GE(drawn.load(), i);
  }
  // Other work waits for the frame in flight and runs on the same thread; what it throws comes back.
  int drawn_before_work = -1;
  std::thread::id worked_on;
  t->run([&] {
    drawn_before_work = drawn;
    worked_on = std::this_thread::get_id();
  });
  EXPECT_EQ(drawn_before_work, kFrames);
  EXPECT_EQ(worked_on, attached_on);
  EXPECT_THROW(t->run([] { throw std::runtime_error("no pixels"); }), std::runtime_error);
  t->submit(0);
  EXPECT_FALSE(detached);
  t.reset();

  EXPECT_EQ(most_in_flight.load(), 1);
  EXPECT_EQ(drawn_on, attached_on);
  EXPECT_EQ(detached_on, attached_on);
  EXPECT_EQ(drawn_at_detach, kFrames + 1) << "ending the thread finishes the frame in flight first";
  ASSERT_EQ(slots.size(), static_cast<size_t>(kFrames + 1));
  for (int i = 0; i < kFrames; ++i) EXPECT_EQ(slots[static_cast<size_t>(i)], i % 2);
}

TEST(RenderThread, StartFailsCleanlyWhenTheContextCannotBeTaken) {
  bool drew = false, detached = false;
  RenderThread::Hooks hooks;
  hooks.attach = [](std::string& error) {
    error = "cannot make the GL context current (busy)";
    return false;
  };
  hooks.draw = [&](int) { drew = true; };
  hooks.detach = [&] { detached = true; };
  std::string error;
  EXPECT_FALSE(RenderThread::start(hooks, error));
  EXPECT_EQ(error, "cannot make the GL context current (busy)");
  EXPECT_FALSE(drew);
  EXPECT_FALSE(detached);
}

/// A renderer that takes its time and reads everything a frame points to, noting where it ran.
class SlowRenderer final : public Renderer {
 public:
  void begin_frame(int, int) override { thread = std::this_thread::get_id(); }
  void draw(const Frame& frame) override {
    std::this_thread::sleep_for(1ms);  // the main thread goes on meanwhile
    for (const MeshDraw& m : frame.meshes) {
      vertices += m.mesh ? m.mesh->positions.size() : 0;
      if (m.material.texture && m.material.texture->valid()) texels += m.material.texture->pixels.size() / 4;
    }
  }
  void end_frame() override {
    ++frames;
    qualities.push_back(quality_);
  }
  bool screenshot(const std::string&) override {
    frames_at_screenshot = frames;
    screenshot_thread = std::this_thread::get_id();
    return true;
  }
  void set_quality(Quality q) override { quality_ = q; }
  Quality quality() const override { return quality_; }
  const RenderStats& stats() const override { return stats_; }
  std::string_view name() const override { return "slow"; }

  std::thread::id thread, screenshot_thread;
  size_t vertices = 0, texels = 0;
  int frames = 0, frames_at_screenshot = -1;
  std::vector<Quality> qualities;

 private:
  Quality quality_ = Quality::High;
  RenderStats stats_;
};

// A block whose mesh and texture only it holds: a reload frees them unless the frame in flight
// shares them (ASan sees a use after free if it does not).
void block_scene(Scene& s) {
  Object* c = s.create("Main Camera");
  c->set_tag("MainCamera");
  c->add<Camera>();
  Material m;
  m.texture = share(Texture::made_later(4, 4, [] { return Texture(4, 4, {1, 0, 0, 1}); }));
  s.create("Block")->add<MeshRenderer>(share(meshes::box()), m);
}

/// An engine drawing the block scene through a SlowRenderer (`r`).
std::unique_ptr<Engine> slow_engine(SlowRenderer*& r) {
  auto e = std::make_unique<Engine>(EngineConfig{});
  auto slow = std::make_unique<SlowRenderer>();
  r = slow.get();
  e->add_system(std::make_unique<RenderSystem>(std::move(slow)));
  e->register_scene("test", block_scene);
  e->load_scene("test");
  return e;
}

TEST(RenderSystemThread, FramesHandedOverKeepWhatTheyDrawAndSettingsReachTheThreadWithTheNextFrame) {
  SlowRenderer* slow = nullptr;
  auto e = slow_engine(slow);
  SlowRenderer& r = *slow;
  RenderSystem& own = render(*e);
  int presented = 0;
  own.set_present([&] { ++presented; });
  std::string error;
  ASSERT_TRUE(own.start_render_thread([](std::string&) { return true; }, [] {}, error)) << error;
  ASSERT_TRUE(own.has_render_thread());

  const size_t box_vertices = meshes::box().positions.size();
  constexpr int kFrames = 12;
  for (int i = 1; i <= kFrames; ++i) {
    if (i == 6) own.set_quality(Quality::Low);
    e->step_frame(1.0 / 60);
    e->load_scene("test");  // the scene lets go of the block the frame in flight draws
  }
  own.wait_drawn();
  EXPECT_NE(r.thread, std::this_thread::get_id());
  EXPECT_EQ(r.frames, kFrames);
  EXPECT_EQ(presented, kFrames);
  EXPECT_EQ(r.vertices, box_vertices * kFrames);
  EXPECT_EQ(r.texels, 16u * kFrames);
  // Quality changed after the fifth frame was handed over: the sixth is the first drawn low.
  ASSERT_EQ(r.qualities.size(), static_cast<size_t>(kFrames));
  EXPECT_EQ(r.qualities[4], Quality::High);
  EXPECT_EQ(r.qualities[5], Quality::Low);
  // The last frame's report, once drawn; a frame not among the last two built has none.
  const long last = e->time().draw_count;
  ASSERT_NE(own.drawn_report(last), nullptr);
  EXPECT_GT(own.drawn_report(last)->seconds, 0.0005);
  EXPECT_EQ(own.drawn_report(last - 5), nullptr);
  EXPECT_EQ(own.last_frame().meshes.size(), 1u);

  // A screenshot waits for the frame in flight and is taken on the render thread.
  e->step_frame(1.0 / 60);
  EXPECT_TRUE(own.screenshot("unused.png"));
  EXPECT_EQ(r.frames_at_screenshot, kFrames + 1);
  EXPECT_EQ(r.screenshot_thread, r.thread);
  own.shutdown(*e);
  EXPECT_FALSE(own.has_render_thread());
  EXPECT_EQ(own.renderer().name(), "null");
}

TEST(RenderSystemThread, WithoutTheContextFramesAreStillDrawnOnTheMainThread) {
  SlowRenderer* slow = nullptr;
  auto e = slow_engine(slow);
  SlowRenderer& r = *slow;
  RenderSystem& own = render(*e);
  std::string error;
  EXPECT_FALSE(own.start_render_thread(
      [](std::string& why) {
        why = "no context";
        return false;
      },
      [] {}, error));
  EXPECT_EQ(error, "no context");
  EXPECT_FALSE(own.has_render_thread());
  e->step_frame(1.0 / 60);
  EXPECT_EQ(r.frames, 1);
  EXPECT_EQ(r.thread, std::this_thread::get_id());
  ASSERT_NE(own.drawn_report(e->time().draw_count), nullptr);
}

}  // namespace
}  // namespace bb::test
