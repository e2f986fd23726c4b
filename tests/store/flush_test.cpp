#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

#include "engine/core/log.h"
#include "engine/core/engine.h"
#include "engine/store/settings_store.h"
#include "engine/store/settings_system.h"
#include "tests/store/store_test_support.h"

namespace bb {
namespace {

namespace fs = std::filesystem;

TEST(SettingsStoreFlush, OneTransactionPerFlushAndNoneWhenClean) {
  test::TempDir dir;
  auto store = SettingsStore::open(dir / SettingsStore::kFileName);
  const auto before = store->transactions();
  for (int i = 0; i < 200; ++i) store->set_int("key." + std::to_string(i), i);
  EXPECT_EQ(store->dirty_count(), 200u);
  EXPECT_EQ(store->transactions(), before) << "writes must stay in memory until a flush";

  EXPECT_TRUE(store->flush());
  EXPECT_EQ(store->transactions(), before + 1);
  EXPECT_EQ(store->dirty_count(), 0u);

  EXPECT_FALSE(store->flush());
  for (int i = 0; i < 200; ++i) store->set_int("key." + std::to_string(i), i);  // same values
  EXPECT_EQ(store->dirty_count(), 0u);
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(store->transactions(), before + 1);

  store->set_int("key.3", -3);
  store->set_float("key.4", 4.0f);  // same number, other type: a real change
  EXPECT_EQ(store->dirty_count(), 2u);
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(store->transactions(), before + 2);
}

TEST(SettingsStoreFlush, FlushIfDueWaitsOneSecondBetweenFlushes) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  auto store = SettingsStore::open(file);
  // What a second reader sees is what reached the file.
  auto on_disk = [&](const char* key) { return SettingsStore::open(file)->get_int(key); };

  store->set_int("a", 1);
  EXPECT_FALSE(store->flush_if_due(50.0));  // the first call starts the clock
  EXPECT_FALSE(store->flush_if_due(50.5));
  EXPECT_FALSE(store->flush_if_due(50.999));
  EXPECT_EQ(on_disk("a"), 0);
  EXPECT_TRUE(store->flush_if_due(51.0));
  EXPECT_EQ(on_disk("a"), 1);

  store->set_int("a", 2);
  EXPECT_FALSE(store->flush_if_due(51.5));
  EXPECT_EQ(on_disk("a"), 1);
  EXPECT_TRUE(store->flush_if_due(52.25));
  EXPECT_EQ(on_disk("a"), 2);

  const auto quiet = store->transactions();
  EXPECT_FALSE(store->flush_if_due(60.0));  // nothing dirty: nothing written
  EXPECT_EQ(store->transactions(), quiet);
  store->set_int("a", 3);
  EXPECT_TRUE(store->flush_if_due(60.1));  // over a second since the last flush: goes at once
  EXPECT_EQ(on_disk("a"), 3);
}

TEST(SettingsStoreFlush, TheTimedFlushCountsWallClockSecondsNotTheEnginesTime) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  auto on_disk = [&](const char* key) { return SettingsStore::open(file)->get_int(key); };
  double wall = 100.0;
  Engine engine;  // headless: every frame adds its whole length to the engine's real time
  auto owned = SettingsStore::open(file);
  SettingsStore& store = *owned;
  engine.add_system(std::make_unique<SettingsSystem>(std::move(owned), [&] { return wall; }));
  engine.register_scene("s", [](Scene&) {});
  engine.load_scene("s");
  const auto before = store.transactions();

  // Ten seconds of frames in no time at all: no commit.
  store.set_int("a", 1);
  for (int i = 0; i < 600; ++i) {
    store.set_int("frame", i);
    engine.step_frame(1.0 / 60);
  }
  EXPECT_GE(engine.time().real_time, 9.9);
  EXPECT_EQ(store.transactions(), before);
  wall += 0.999;
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(store.transactions(), before);
  wall += 0.001;  // a second since the first frame
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(store.transactions(), before + 1);
  EXPECT_EQ(on_disk("frame"), 599);

  // A reload and the end still commit at once, whatever the clock says.
  store.set_int("a", 2);
  engine.reload_scene();
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(on_disk("a"), 2);
  store.set_int("a", 3);
  engine.shutdown();
  EXPECT_EQ(on_disk("a"), 3);
  EXPECT_EQ(store.transactions(), before + 3);
}

TEST(SettingsStoreFlush, FailedFlushKeepsValuesForTheNextTry) {
  for (const bool started : {false, true}) {  // a plain flush, and a reload's (started, finished)
    SCOPED_TRACE(started ? "started" : "plain");
    test::TempDir dir;
    const auto file = dir / SettingsStore::kFileName;
    auto store = SettingsStore::open(file);
    store->set_int("before", 1);
    ASSERT_TRUE(store->flush());
    for (int i = 0; i < 300; ++i) store->set_int("run." + std::to_string(i), i);

    struct stat wal{};
    ASSERT_EQ(::stat(test::sibling(file, "-wal").c_str(), &wal), 0);
    LogCapture log;
    test::with_file_size_limit(static_cast<rlim_t>(wal.st_size), [&] {
      if (started) {
        store->start_flush();
        store->set_int("run.7", -7);  // written again meanwhile: counted once
        EXPECT_FALSE(store->finish_flush());
        store->start_flush();  // after a failure it writes at once, here
        EXPECT_FALSE(store->finish_flush());
      } else {
        EXPECT_FALSE(store->flush());
        EXPECT_FALSE(store->flush());  // still failing: no second line
      }
    });
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("settings: could not save 300 settings to " + file.string())) << log.lines()[0];
    EXPECT_EQ(store->dirty_count(), 300u);
    EXPECT_EQ(store->get_int("run.299"), 299);

    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(log.contains("works again"));
    store.reset();
    auto reopened = SettingsStore::open(file);
    EXPECT_EQ(reopened->get_int("before"), 1);
    EXPECT_EQ(reopened->get_int("run.299"), 299);
    EXPECT_EQ(reopened->get_int("run.7"), started ? -7 : 7);
  }
}

TEST(SettingsStoreFlush, StartedFlushIsOnDiskWhenFinishedAndKeepsWritesMadeMeanwhile) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  auto store = SettingsStore::open(file);
  auto on_disk = [&](const char* key) { return SettingsStore::open(file)->get_int(key); };
  const auto before = store->transactions();
  store->set_int("a", 1);
  store->set_int("b", 1);
  store->start_flush();
  store->set_int("a", 2);  // while it is written: dirty again, for the next flush
  store->set_int("c", 3);
  EXPECT_TRUE(store->finish_flush());
  EXPECT_FALSE(store->finish_flush());  // nothing in hand any more
  EXPECT_EQ(store->transactions(), before + 1);
  EXPECT_EQ(on_disk("a"), 1);
  EXPECT_EQ(on_disk("b"), 1);
  EXPECT_EQ(store->dirty_count(), 2u);
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(on_disk("a"), 2);
  EXPECT_EQ(on_disk("c"), 3);

  // A flush of its own waits for the one in hand; clean, a start writes nothing.
  store->set_int("b", 5);
  store->start_flush();
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(on_disk("b"), 5);
  store->start_flush();
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(store->transactions(), before + 3);
}

TEST(SettingsStoreFlush, AReloadsFlushIsOnDiskWhenTheLoadEnds) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  auto on_disk = [&](const char* key) { return SettingsStore::open(file)->get_int(key); };
  Engine engine;
  auto owned = SettingsStore::open(file);
  SettingsStore& store = *owned;
  engine.add_system(std::make_unique<SettingsSystem>(std::move(owned)));
  int builds = 0;
  engine.register_scene("s", [&](Scene&) { store.set_int("builds", ++builds); });
  engine.load_scene("s");
  store.set_int("progress", 7);
  engine.reload_scene();
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(on_disk("progress"), 7);
  EXPECT_EQ(on_disk("builds"), 1);  // the value as it stood when the reload began
  EXPECT_EQ(store.dirty_count(), 1u);
  EXPECT_EQ(store.get_int("builds"), 2);
}

TEST(SettingsStoreFlush, RemovedFileIsMadeAgainWithEveryValue) {
  for (const bool started : {false, true}) {  // a plain flush, and a reload's (started, finished)
    SCOPED_TRACE(started ? "started" : "plain");
    test::TempDir dir;
    const auto file = dir / SettingsStore::kFileName;
    auto store = SettingsStore::open(file);
    store->set_int("old", 1);
    ASSERT_TRUE(store->flush());
    ASSERT_TRUE(fs::remove(file));
    store->set_int("new", 2);

    LogCapture log;
    if (started) store->start_flush();
    EXPECT_TRUE(started ? store->finish_flush() : store->flush());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("was removed or replaced while the game ran")) << log.lines()[0];
    EXPECT_EQ(store->dirty_count(), 0u);
    store.reset();

    auto reopened = SettingsStore::open(file);
    EXPECT_EQ(reopened->origin(), SettingsStore::Origin::Loaded);
    EXPECT_EQ(reopened->get_int("old"), 1);
    EXPECT_EQ(reopened->get_int("new"), 2);
  }
}

TEST(SettingsStoreFlush, DeletedDataFolderIsMadeAgainWithEveryValue) {
  test::TempDir dir;
  const auto folder = dir / "data";
  fs::create_directory(folder);
  const auto file = folder / SettingsStore::kFileName;
  auto store = SettingsStore::open(file);
  for (int i = 0; i < 8; ++i) store->set_int("old." + std::to_string(i), i);
  ASSERT_TRUE(store->flush());
  fs::remove_all(folder);
  store->set_int("new", 2);

  // While the folder cannot be made (a file holds its name), every value waits, and the message
  // counts all nine.
  test::write_bytes(folder, "in the way");
  LogCapture log;
  EXPECT_FALSE(store->flush());
  EXPECT_FALSE(store->flush());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("could not save 9 settings")) << log.lines()[0];

  fs::remove(folder);
  EXPECT_TRUE(store->flush());
  EXPECT_TRUE(log.contains("saved all 9 settings to it again")) << log.lines().back();
  store.reset();
  auto reopened = SettingsStore::open(file);
  EXPECT_EQ(reopened->origin(), SettingsStore::Origin::Loaded);
  EXPECT_EQ(reopened->get_int("old.7"), 7);
  EXPECT_EQ(reopened->get_int("new"), 2);
}

}  // namespace
}  // namespace bb
