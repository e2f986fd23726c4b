// Recycled copies: a destroyed copy of a template comes back as the next copy of it, and no rule
// can tell it from a fresh one.
#include <gtest/gtest.h>

#include <functional>

#include "recorder.h"

namespace bb::test {
namespace {

// A behaviour with a setting and runtime state, the way game behaviours hold them.
class Counter : public BehaviourOf<Counter> {
 public:
  Counter() = default;
  Counter(const Counter& o) : BehaviourOf<Counter>(o), step(o.step) {}  // settings only
  void on_start() override { started_at = total; }
  void on_frame() override { total += step; }
  int step = 1;        // setting
  int total = 0;       // runtime
  int started_at = -1; // runtime
};

struct Fixture {
  Log log;
  std::unique_ptr<Engine> e = make_engine([](Scene&) {});
  Object* original = nullptr;
  Fixture() {
    e->resources().add_template("Piece", [this](Object& root) {
      root.set_tag("Cubes");
      root.add<Recorder>(&log);
      root.add<Counter>().step = 3;
      Object* lid = root.scene().create("Lid", &root);
      lid->set_local_position({0, 1, 0});
      lid->add<Recorder>(&log);
      Object* glow = root.scene().create("Glow", &root);
      glow->set_active(false);
    });
    original = e->resources().template_object("Piece");
  }
  Object* copy(Vec3 at = {}) { return e->scene().instantiate(*original, at, Quat{}); }
};

TEST(Recycle, ARecycledCopyLooksAndRunsExactlyLikeAFreshOne) {
  Fixture f;
  Scene& scene = f.e->scene();
  Object* first = f.copy({1, 0, 0});
  const ObjectId first_id = first->id();
  frames(*f.e, 3);
  // Change everything a rule could see, then destroy it.
  first->set_name("Renamed");
  first->set_tag("Floor");
  first->child("Lid")->set_active(false);
  first->child("Glow")->set_active(true);
  first->child("Lid")->set_local_position({5, 5, 5});
  first->get<Counter>()->step = 100;
  first->get<Recorder>()->set_enabled(false);
  scene.destroy(*first);
  frames(*f.e, 1);
  ASSERT_EQ(scene.get(first_id), nullptr);

  f.log.clear();
  Object* again = f.copy({2, 0, 0});
  EXPECT_EQ(scene.recycled(), 1u);
  EXPECT_EQ(scene.get(first_id), nullptr);  // the old id names nothing, though the object is back
  EXPECT_NE(again->id(), first_id);
  EXPECT_EQ(again->name(), "Piece(Clone)");
  EXPECT_EQ(again->tag(), "Cubes");
  EXPECT_EQ(scene.find("Piece(Clone)"), again);
  EXPECT_EQ(scene.find("Renamed"), nullptr);
  EXPECT_EQ(scene.find_all_by_tag("Cubes"), (std::vector<Object*>{again}));
  EXPECT_TRUE(scene.find_all_by_tag("Floor").empty());
  EXPECT_EQ(again->position(), (Vec3{2, 0, 0}));
  ASSERT_EQ(again->children().size(), 2u);
  EXPECT_TRUE(again->child("Lid")->active());
  EXPECT_FALSE(again->child("Glow")->active());
  EXPECT_EQ(again->child("Lid")->position(), (Vec3{2, 1, 0}));
  EXPECT_EQ(again->child("Lid")->parent(), again);
  Counter& c = *again->get<Counter>();
  EXPECT_EQ(c.step, 3);
  EXPECT_EQ(c.total, 0);
  EXPECT_FALSE(c.started());
  EXPECT_TRUE(again->get<Recorder>()->enabled());
  // Creation and enable handlers again, parents first, before instantiate returns; start next.
  EXPECT_EQ(f.log, (Log{"Piece(Clone):create", "Piece(Clone):enable", "Lid:create", "Lid:enable"}));
  frames(*f.e, 2);
  EXPECT_EQ(c.started_at, 0);
  EXPECT_EQ(c.total, 6);
  EXPECT_EQ(f.log, (Log{"Piece(Clone):create", "Piece(Clone):enable", "Lid:create", "Lid:enable",
                        "Piece(Clone):start", "Lid:start"}));
}

TEST(Recycle, DestroyThenCopyInOneFrameKeepsDestructionAndCreationOrder) {
  Fixture f;
  Scene& scene = f.e->scene();
  Object* a = f.copy();
  Object* b = f.copy();
  // Destroyed in this frame, copied again in this frame: the old copy stays until the frame ends,
  // and the new one is a new object.
  scene.destroy(*a);
  Object* c = f.copy();
  EXPECT_EQ(scene.recycled(), 0u);
  EXPECT_EQ(scene.find("Piece(Clone)"), a);
  frames(*f.e, 1);
  EXPECT_EQ(scene.find("Piece(Clone)"), b);
  // A's objects come back as the next copy, which is still the newest in creation order.
  Object* d = f.copy();
  EXPECT_EQ(scene.recycled(), 1u);
  EXPECT_EQ(scene.find("Piece(Clone)"), b);
  EXPECT_EQ(scene.find_all_by_tag("Cubes"), (std::vector<Object*>{b, c, d}));
  scene.destroy(*b);
  scene.destroy(*c);
  frames(*f.e, 1);
  EXPECT_EQ(scene.find("Piece(Clone)"), d);
}

TEST(Recycle, ACopyThatNoLongerHasItsTemplatesShapeIsNotKept) {
  // Each changes the copy's shape: an added component, an added child, a lost child.
  const std::vector<std::function<void(Object&)>> changes = {
      [](Object& o) { o.add<Counter>(); },
      [](Object& o) { o.scene().create("Extra", &o); },
      [](Object& o) { o.child("Lid")->set_parent(nullptr); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE("change " + std::to_string(i));
    Fixture f;
    Scene& scene = f.e->scene();
    Object* o = f.copy();
    changes[i](*o);
    scene.destroy(*o);
    frames(*f.e, 1);
    Object* next = f.copy();
    EXPECT_EQ(scene.recycled(), 0u);
    EXPECT_EQ(next->components().size(), 2u);
    EXPECT_EQ(next->children().size(), 2u);
  }
}

}  // namespace
}  // namespace bb::test
