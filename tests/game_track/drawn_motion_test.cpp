// The picture between the rules' states: a track block seen at 60, 90 and 120 drawn frames a second
// moves by the same amount every drawn frame, and the rules behave the same at every rate.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/main/track_layout.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

// A run of the endless mode on a simulated display of `hz`, its frames built as a window's are.
std::unique_ptr<Track> endless(int hz) {
  auto t = std::make_unique<Track>(1, std::vector<std::pair<std::string, int>>{}, hz);
  t->engine().system<RenderSystem>()->set_build_frames(true);
  t->start_endless();
  return t;
}

// The floor block farthest from the player (the one that stays on screen longest).
MeshRenderer* newest_block(Scene& scene) {
  MeshRenderer* best = nullptr;
  for (Object* o : scene.find_all_by_tag("Floor"))
    if (auto* m = o->get<MeshRenderer>(); m && (!best || o->position().x > best->object().position().x)) best = m;
  return best;
}

TEST(DrawnMotion, TrackBlocksAdvanceEvenlyEveryDrawnFrame) {
  for (int hz : {60, 90, 120}) {
    SCOPED_TRACE(hz);
    auto g = endless(hz);
    g->frames(3 * hz);  // the spawner has laid blocks
    MeshRenderer* block = newest_block(g->scene());
    ASSERT_NE(block, nullptr);
    const ObjectId id = block->object().id();
    g->frames(2);  // past its first state
    std::vector<float> xs;
    for (int i = 0; i < hz && g->scene().get(id); ++i) {
      g->frames(1);
      xs.push_back(block->drawn_pose().position.x);
    }
    ASSERT_GE(xs.size(), 30u);
    const float expected = content::layout::kTrackSpeed / static_cast<float>(hz);
    for (size_t i = 1; i < xs.size(); ++i)
      EXPECT_NEAR(xs[i - 1] - xs[i], expected, 0.05f * expected) << "drawn frame " << i;
  }
}

// The rules run 60 frames a second whatever the picture does: one simulated second at any rate
// leaves the same game behind.
TEST(DrawnMotion, RulesDoNotDependOnTheDrawnRate) {
  auto after_two_seconds = [](int hz) {
    auto g = endless(hz);
    g->frames(2 * hz);
    EXPECT_EQ(g->engine().time().frame_count, 120) << hz;
    std::vector<float> xs;
    for (Object* o : g->scene().find_all_by_tag("Floor")) xs.push_back(o->position().x);
    return xs;
  };
  const std::vector<float> at60 = after_two_seconds(60);
  ASSERT_FALSE(at60.empty());
  EXPECT_EQ(after_two_seconds(90), at60);
  EXPECT_EQ(after_two_seconds(144), at60);
}

}  // namespace
}  // namespace bb::test
