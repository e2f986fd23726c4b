#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/store/settings_store.h"
#include "tests/store/store_test_support.h"

namespace bb {
namespace {

// A watch hears of every write that changes its key, the key's first write included, and of
// nothing else; dropping it (or its copy's end) is respected even inside another watch's call.
TEST(SettingsStoreWatch, IsToldOfEachChangeOfItsKeyUntilDropped) {
  auto store = SettingsStore::open_in_memory();
  store->set_int("B", 1);
  std::vector<std::string> told;
  SettingsStore::Watch a1 = store->watch("A", [&] { told.push_back("a1"); });
  SettingsStore::Watch a2 = store->watch("A", [&] { told.push_back("a2"); });
  SettingsStore::Watch b = store->watch("B", [&] { told.push_back("b=" + std::to_string(store->get_int("B"))); });
  auto writes = [&](auto&& write) {
    told.clear();
    write();
    return told;
  };
  using Told = std::vector<std::string>;
  EXPECT_EQ(writes([&] { store->set_int("A", 0); }), (Told{"a1", "a2"})) << "a first write, of the value it read";
  EXPECT_EQ(writes([&] { store->set_int("A", 0); }), Told{});
  EXPECT_EQ(writes([&] { store->set_int("B", 1); }), Told{});
  EXPECT_EQ(writes([&] { store->set_int("B", 2); }), (Told{"b=2"})) << "told after the write";
  EXPECT_EQ(writes([&] { store->set_int("C", 2); }), Told{});
  {
    SettingsStore::Watch copy = b;  // watches nothing
    EXPECT_FALSE(copy);
  }
  EXPECT_EQ(writes([&] { store->set_int("B", 3); }), (Told{"b=3"}));
  a1.reset();
  EXPECT_EQ(writes([&] { store->set_int("A", 1); }), (Told{"a2"}));

  // Inside a call: one watch dropped, another made; both count from the next change on.
  SettingsStore::Watch made;
  SettingsStore::Watch dropper = store->watch("A", [&] {
    told.push_back("dropper");
    a2.reset();
    if (!made) made = store->watch("A", [&] { told.push_back("made"); });
  });
  EXPECT_EQ(writes([&] { store->set_int("A", 2); }), (Told{"a2", "dropper"}));
  EXPECT_EQ(writes([&] { store->set_int("A", 3); }), (Told{"dropper", "made"}));
  b.reset();
  EXPECT_EQ(writes([&] { store->set_float("B", 0.5f); }), Told{});
}

// A store that could not write its file at launch takes it up again at a later flush, with what
// another copy saved meanwhile: the watches hear of those values, and of every change after,
// including for a key that only the file brought.
TEST(SettingsStoreWatch, HearsOnWhenTheStoreTakesUpItsFileAgain) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  SettingsStore::open(file)->set_int("A", 1);
  std::unique_ptr<SettingsStore> store;
  test::with_file_size_limit(1, [&] { store = SettingsStore::open(file); });
  std::vector<std::string> told;
  SettingsStore::Watch a = store->watch("A", [&] { told.push_back("a=" + std::to_string(store->get_int("A"))); });
  SettingsStore::Watch b = store->watch("B", [&] { told.push_back("b=" + std::to_string(store->get_int("B"))); });
  {
    auto other = SettingsStore::open(file);
    other->set_int("A", 5);
    other->set_int("B", 9);
  }
  store->set_int("C", 1);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(told, (std::vector<std::string>{"a=5", "b=9"})) << "the file's newer values";
  told.clear();
  store->set_int("A", 2);
  store->set_int("B", 10);
  EXPECT_EQ(told, (std::vector<std::string>{"a=2", "b=10"}));
}

}  // namespace
}  // namespace bb
