// Assets made ahead on a background thread: a prefetched asset is there at once when asked for,
// and one a later set leaves out is let go (made again when asked for after that).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/engine.h"

namespace bb::test {
namespace {

// Polls until `done` or two seconds have passed.
template <class Fn>
bool eventually(Fn done) {
  for (int i = 0; i < 400 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

TEST(ResourcesPrefetch, MadeAheadThenHeldUntilASetLeavesThemOut) {
  Engine e;
  std::atomic<int> made{0};
  for (const char* name : {"a", "b"})
    e.resources().add<int>(name, [&made] {
      ++made;
      return std::make_shared<int>(7);
    }, false);  // not kept: held only while someone holds it

  e.resources().prefetch<int>({"a", "b", "unknown"});
  // Both makers run side by side: wait until both assets are in, not merely begun.
  ASSERT_TRUE(eventually([&] { return e.resources().made_ahead<int>("a") && e.resources().made_ahead<int>("b"); }));
  EXPECT_EQ(made, 2);
  EXPECT_FALSE(e.resources().made_ahead<int>("unknown"));
  std::weak_ptr<int> a = e.resources().get<int>("a");
  EXPECT_EQ(made, 2) << "a prefetched asset is not made again";
  e.resources().prefetch<int>({"a", "b"});  // the same set: nothing to do
  EXPECT_EQ(made, 2);

  e.resources().prefetch<int>({"b"});
  ASSERT_TRUE(eventually([&] { return made == 3 && a.expired(); }));  // b made for the new set, a let go
  e.resources().get<int>("a");
  EXPECT_EQ(made, 4);
}

}  // namespace
}  // namespace bb::test
