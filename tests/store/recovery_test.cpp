/*
 * Opens settings stores on files that are damaged, foreign, blocked or unwritable, and checks what
 * ends up on disk, in the store and in the log. Each case first builds the bad state with raw
 * bytes or plain SQL, then starts a LogCapture and opens the store, so the captured lines belong
 * to that open and what follows. Content the store cannot use is moved to a numbered .broken name
 * and the store reports Replaced. Single bad rows are skipped in a store that still reports
 * Loaded, and MemoryOnly is the outcome when no file can be made. A store is reset before its file
 * is opened again, because its destructor flushes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "tests/store/store_test_support.h"

namespace bb {
namespace {

namespace fs = std::filesystem;
using Origin = SettingsStore::Origin;

// Uses a plain SQLite connection to reach states the store would not write itself. sqlite3_open
// creates a missing file, so the foreign databases below start from nothing. The ASSERT returns
// from this helper alone; the calling test goes on.
void run_sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // After a successful call the pointer is still null, which sqlite3_free accepts as a no-op.
  sqlite3_free(error);
  sqlite3_close(db);
}

// A real store with enough keys to span several pages, closed cleanly (no -wal left).
void make_store(const fs::path& file) {
  auto store = SettingsStore::open(file);
  // Each value equals its index, so a surviving store would read 7 for progress.level.7; a later
  // read of 0 shows that the old content is gone.
  for (int i = 0; i < 400; ++i) store->set_int("progress.level." + std::to_string(i), i);
}

// The seed is fixed, so a second call with the same size gives the same bytes. The test of the
// numbered names relies on this to compare the moved file without keeping a copy.
std::string random_bytes(std::size_t n) {
  std::mt19937 gen(1234);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

struct BadFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* reason;  // expected in the log line
};

TEST(SettingsStoreRecovery, UnreadableFilesAreMovedAsideAndDefaultsUsed) {
  const BadFile cases[] = {
      {"random bytes", [](const fs::path& f) { test::write_bytes(f, random_bytes(8192)); },
       "file is not a database"},
      {"truncated store",
       [](const fs::path& f) {
         make_store(f);
         // Half the file keeps the SQLite header whole, so the damage shows only past it, unlike
         // the next case.
         fs::resize_file(f, fs::file_size(f) / 2);
       },
       "malformed"},
      {"store cut inside its header",
       [](const fs::path& f) {
         make_store(f);
         // An SQLite header is 100 bytes long, so 60 bytes end inside it.
         fs::resize_file(f, 60);
       },
       ""},
      {"damaged page (a check report of several lines)",
       [](const fs::path& f) {
         make_store(f);
         std::string bytes = test::read_bytes(f);
         // Guards the offsets used next: the overwrite covers bytes 8200 to 8231, well inside a
         // file of more than 12288 bytes. A failure here leaves just the lambda.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // With pages of 4096 bytes, page 3 starts at 8192, and a leaf page's cell pointers follow
         // its header of 8 bytes. Equal lengths are swapped, so the file keeps its size and only
         // the content is wrong.
         bytes.replace(2 * 4096 + 8, 32, 32, '\xff');  // the cell pointers of page 3
         test::write_bytes(f, bytes);
       },
       "invalid page number"},
      {"foreign database",
       [](const fs::path& f) { run_sql(f, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 3);"); },
       "not a Blockbeat settings file"},
      {"foreign database with a settings table",
       [](const fs::path& f) { run_sql(f, "CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, value);"); },
       "not a Blockbeat settings file"},
      {"newer schema",
       [](const fs::path& f) {
         make_store(f);
         // The table and its rows stay intact, so the version number is the sole ground for
         // refusing the file.
         run_sql(f, "PRAGMA user_version=2;");
       },
       "newer version of the game"},
      {"our header, no table",
       [](const fs::path& f) {
         make_store(f);
         run_sql(f, "DROP TABLE settings;");
       },
       "the settings table is missing"},
  };
  // Every case gets its own folder, so .broken-1 is free each time.
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const auto file = dir / SettingsStore::kFileName;
    c.make(file);
    // Must be read before the open, which moves the file away.
    const std::string original = test::read_bytes(file);
    ASSERT_FALSE(original.empty());

    LogCapture log;
    auto store = SettingsStore::open(file);
    const std::string moved = file.string() + ".broken-1";
    ASSERT_EQ(log.lines().size(), 1u);
    // SQLite's check can report several lines; the log entry has to stay a single line.
    EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << "one line: " << log.lines()[0];
    EXPECT_TRUE(log.contains("settings: could not read " + file.string() + " (")) << log.lines()[0];
    EXPECT_TRUE(log.contains(c.reason)) << log.lines()[0];
    EXPECT_TRUE(log.contains("moved it to " + moved + " and started from defaults")) << log.lines()[0];
    EXPECT_EQ(store->origin(), Origin::Replaced);
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(store->get_int("progress.level.7"), 0);
    EXPECT_EQ(test::read_bytes(moved), original);

    // The fresh file works like any other.
    store->set_int("progress.level.7", 77);
    store.reset();
    auto reopened = SettingsStore::open(file);
    EXPECT_EQ(reopened->origin(), Origin::Loaded);
    EXPECT_EQ(reopened->get_int("progress.level.7"), 77);
    // Still the line from the first open: neither writing to the fresh file nor reopening it adds
    // a message.
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST(SettingsStoreRecovery, FolderInTheWayIsMovedAsideWhole) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  fs::create_directory(file);
  test::write_bytes(file / "keep.txt", "precious");
  LogCapture log;
  auto store = SettingsStore::open(file);
  EXPECT_EQ(store->origin(), Origin::Replaced);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("a folder is in the way")) << log.lines()[0];
  EXPECT_EQ(test::read_bytes(file.string() + ".broken-1/keep.txt"), "precious");
  EXPECT_TRUE(fs::is_regular_file(file));
}

// A number is free only if no file of its group exists: 1 is taken by the main file and 2 by a
// -wal, which leaves 3. The -wal and -shm files must move along under the same number, since
// SQLite would otherwise pair them with the new file at the old path.
TEST(SettingsStoreRecovery, UsesSmallestFreeNumberAndMovesSiblings) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  const std::string base = file.string();
  test::write_bytes(base + ".broken-1", "older copy");
  test::write_bytes(base + ".broken-2-wal", "older wal");  // number 2 is taken through its sibling
  test::write_bytes(file, random_bytes(5000));
  test::write_bytes(base + "-wal", "wal bytes");
  test::write_bytes(base + "-shm", "shm bytes");

  LogCapture log;
  auto store = SettingsStore::open(file);
  EXPECT_TRUE(log.contains("moved it to " + base + ".broken-3 ")) << log.lines().at(0);
  EXPECT_EQ(test::read_bytes(base + ".broken-1"), "older copy");
  EXPECT_EQ(test::read_bytes(base + ".broken-2-wal"), "older wal");
  EXPECT_EQ(test::read_bytes(base + ".broken-3"), random_bytes(5000));
  EXPECT_EQ(test::read_bytes(base + ".broken-3-wal"), "wal bytes");
  EXPECT_EQ(test::read_bytes(base + ".broken-3-shm"), "shm bytes");
}

TEST(SettingsStoreRecovery, BadRowsAreSkippedAndTheRestKept) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  {
    auto store = SettingsStore::open(file);
    store->set_int("good", 5);
  }
  // Each row breaks one rule: an unknown kind 7, a value above the int maximum of 2147483647, a
  // negative value under kind 1, and text under kind 0.
  run_sql(file,
          "INSERT INTO settings VALUES('bad.kind', 7, 1);"
          "INSERT INTO settings VALUES('bad.range', 0, 5000000000);"
          "INSERT INTO settings VALUES('bad.float', 1, -1);"
          "INSERT INTO settings VALUES('bad.type', 0, 'text');");
  LogCapture log;
  auto store = SettingsStore::open(file);
  EXPECT_EQ(store->origin(), Origin::Loaded);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("ignored 4 unreadable entries")) << log.lines()[0];
  EXPECT_EQ(store->get_int("good"), 5);
  EXPECT_FALSE(store->has("bad.range"));
  EXPECT_EQ(store->entries().size(), 1u);

  store->set_int("bad.range", 6);  // writing a key repairs its row
  store.reset();
  EXPECT_EQ(SettingsStore::open(file)->get_int("bad.range"), 6);
}

// A store that cannot have a file still works for the life of the process.
void expect_memory_only(const fs::path& file, const char* reason) {
  LogCapture log;
  auto store = SettingsStore::open(file);
  EXPECT_EQ(store->origin(), Origin::MemoryOnly);
  EXPECT_FALSE(store->persistent());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains(file.string())) << log.lines()[0];
  EXPECT_TRUE(log.contains(reason)) << log.lines()[0];
  EXPECT_TRUE(log.contains("running in memory only")) << log.lines()[0];
  store->set_int("x", 3);
  EXPECT_EQ(store->get_int("x"), 3);
  // With no file behind the store, flush reports failure while the values stay readable.
  EXPECT_FALSE(store->flush());
  store.reset();
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FALSE(fs::exists(file));
}

// A regular file stands where the folder should be, so creation fails for root too.
TEST(SettingsStoreRecovery, NoFileCanBeMadeRunsInMemory) {
  test::TempDir dir;
  test::write_bytes(dir / "plain", "x");
  expect_memory_only(dir / "plain" / SettingsStore::kFileName, "its folder's path is taken by a file");
}

TEST(SettingsStoreRecovery, PermissionProblems) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  {
    test::TempDir dir;
    const auto folder = dir / "locked";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0555);
    expect_memory_only(folder / SettingsStore::kFileName, "could not create");
  }
  {
    test::TempDir dir;
    const auto file = dir / SettingsStore::kFileName;
    make_store(file);
    ::chmod(file.c_str(), 0);
    LogCapture log;
    auto store = SettingsStore::open(file);
    // Moving a file needs write permission on its folder, not on the file, so an unreadable file
    // can still be set aside and replaced.
    EXPECT_EQ(store->origin(), Origin::Replaced);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(fs::exists(file.string() + ".broken-1"));
  }
}

}  // namespace
}  // namespace bb
