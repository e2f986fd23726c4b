// The store under a full disk, read-only files and folders, a stray -wal, copies of the game
// started together and first launches killed while they make the file. Every case ends with the
// player's values intact and nothing set aside that was a good store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "tests/store/store_test_support.h"

namespace bb {
namespace {

namespace fs = std::filesystem;
using Origin = SettingsStore::Origin;

bool set_aside_anything(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".broken-") != std::string::npos) return true;
  return false;
}

// Makes `p` read-only for everyone, root included: the immutable attribute, or, where the file
// system or the account cannot set it, plain permissions (which bind every account but root).
// Returns false when neither can hold.
bool make_read_only(const fs::path& p, bool on) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    if (done && on) return true;
  }
  if (on && geteuid() == 0) return false;
  const bool folder = fs::is_directory(p);
  return ::chmod(p.c_str(), on ? (folder ? 0555 : 0444) : (folder ? 0755 : 0644)) == 0 || geteuid() == 0;
}

void save_progress(const fs::path& file) {
  auto store = SettingsStore::open(file);
  store->set_int("Diamonds", 42);
  store->set_int("LvlUnlocked", 5);
}

// A store that cannot be written is loaded, kept in memory, says so once, and saves once it can.
void expect_kept_then_saved(const fs::path& file, const std::function<void(const std::function<void()>&)>& while_failing) {
  auto store = std::unique_ptr<SettingsStore>();
  LogCapture log;
  while_failing([&] {
    store = SettingsStore::open(file);
    EXPECT_EQ(store->origin(), Origin::Loaded);
    EXPECT_EQ(store->get_int("Diamonds"), 42);
    EXPECT_EQ(store->get_int("LvlUnlocked"), 5);
    store->set_int("Diamonds", 43);
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->get_int("Diamonds"), 43);
  });
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("can be read but not written")) << log.lines()[0];
  EXPECT_TRUE(log.contains("will not be saved")) << log.lines()[0];
  EXPECT_FALSE(set_aside_anything(file.parent_path()));

  EXPECT_TRUE(store->flush());
  EXPECT_TRUE(log.contains("works again")) << log.lines().back();
  store.reset();
  auto reopened = SettingsStore::open(file);
  EXPECT_EQ(reopened->get_int("Diamonds"), 43);
  EXPECT_EQ(reopened->get_int("LvlUnlocked"), 5);
}

TEST(SettingsStoreFailures, FullDiskAtLaunchKeepsProgress) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  save_progress(file);
  ASSERT_FALSE(fs::exists(test::sibling(file, "-wal")));
  // No room for the -wal and -shm files: every write that grows a file fails.
  expect_kept_then_saved(file, [](const std::function<void()>& fn) { test::with_file_size_limit(1, fn); });

  // Still full at exit: the run says what it could not keep; the file keeps what it had.
  LogCapture log;
  test::with_file_size_limit(1, [&] {
    auto store = SettingsStore::open(file);
    store->set_int("Diamonds", 44);
  });
  EXPECT_TRUE(log.contains("1 settings changed since the last save could not be saved")) << log.lines().back();
  EXPECT_EQ(SettingsStore::open(file)->get_int("Diamonds"), 43);
}

TEST(SettingsStoreFailures, AStoreReplacedWhileItCouldNotBeWrittenGetsEveryValue) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  save_progress(file);
  std::unique_ptr<SettingsStore> store;
  test::with_file_size_limit(1, [&] { store = SettingsStore::open(file); });
  store->set_int("Score", 7);
  test::write_bytes(file, "not a database any more");
  LogCapture log;
  EXPECT_TRUE(store->flush());
  EXPECT_TRUE(fs::exists(file.string() + ".broken-1"));
  store.reset();
  auto reopened = SettingsStore::open(file);
  EXPECT_EQ(reopened->get_int("Diamonds"), 42);
  EXPECT_EQ(reopened->get_int("LvlUnlocked"), 5);
  EXPECT_EQ(reopened->get_int("Score"), 7);
}

TEST(SettingsStoreFailures, ReadOnlyFileOrFolderKeepsProgress) {
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
    test::TempDir dir;
    const auto file = dir / SettingsStore::kFileName;
    save_progress(file);
    const fs::path locked = folder ? dir.path() : file;
    if (!make_read_only(locked, true)) GTEST_SKIP() << "cannot make a file read-only here";
    expect_kept_then_saved(file, [&](const std::function<void()>& fn) {
      fn();
      // Siblings made next to a read-only file get its permissions and would keep it unwritable.
      if (!folder) {
        EXPECT_FALSE(fs::exists(test::sibling(file, "-wal")) || fs::exists(test::sibling(file, "-shm")));
      }
      make_read_only(locked, false);
    });
  }
}

TEST(SettingsStoreFailures, StrayWalOfAnotherDatabaseIsMovedAsideUntouched) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  save_progress(file);
  // Another database with commits still in its -wal, copied next to the store.
  const auto other = dir / "other.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 3);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  for (const char* suffix : {"-wal", "-shm"}) fs::copy_file(test::sibling(other, suffix), test::sibling(file, suffix));
  sqlite3_close(db);
  const std::string main_bytes = test::read_bytes(file), wal_bytes = test::read_bytes(test::sibling(file, "-wal"));

  LogCapture log;
  auto store = SettingsStore::open(file);
  EXPECT_EQ(store->origin(), Origin::Replaced);
  const fs::path moved = file.string() + ".broken-1";
  EXPECT_EQ(test::read_bytes(moved), main_bytes) << "the check wrote into the file it checked";
  EXPECT_EQ(test::read_bytes(test::sibling(moved, "-wal")), wal_bytes);
  // The player's rows are all still in the moved file, for anyone who looks.
  sqlite3* check = nullptr;
  ASSERT_EQ(sqlite3_open_v2(("file:" + moved.string() + "?immutable=1").c_str(), &check,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(check, "SELECT value FROM settings WHERE key='Diamonds'", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 42);
  sqlite3_finalize(st);
  sqlite3_close(check);
}

// Forks `n` children that each open the store at `file`, write their own key and flush; returns
// their pids.
std::vector<pid_t> spawn_writers(const fs::path& file, int n) {
  std::vector<pid_t> pids;
  for (int i = 0; i < n; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      set_log_sink([](std::string_view) {});
      auto store = SettingsStore::open(file);
      store->set_int("writer." + std::to_string(i), i + 1);
      // As the game does at each flush point: a store busy with another copy is tried again.
      for (int attempt = 0; attempt < 100; ++attempt) {
        if (store->flush()) _exit(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      _exit(1);
    }
    pids.push_back(pid);
  }
  return pids;
}

TEST(SettingsStoreFailures, CopiesStartedTogetherOnAnEmptyFolderKeepEveryWrite) {
  constexpr int kTrials = 100, kCopies = 3;
  int lost = 0, set_aside = 0;
  for (int t = 0; t < kTrials; ++t) {
    test::TempDir dir;
    const auto file = dir / SettingsStore::kFileName;
    for (pid_t pid : spawn_writers(file, kCopies)) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy could not save";
    }
    set_aside += set_aside_anything(dir.path());
    auto store = SettingsStore::open(file);
    for (int i = 0; i < kCopies; ++i) lost += store->get_int("writer." + std::to_string(i)) != i + 1;
  }
  EXPECT_EQ(set_aside, 0);
  EXPECT_EQ(lost, 0);
}

TEST(SettingsStoreFailures, FirstLaunchKilledWhileMakingTheFileSetsNothingAside) {
  constexpr int kKills = 200;
  constexpr auto kSpread = std::chrono::microseconds(100'000);
  int set_aside = 0, not_ours = 0;
  for (int k = 0; k < kKills; ++k) {
    test::TempDir dir;
    const auto file = dir / SettingsStore::kFileName;
    const pid_t pid = spawn_writers(file, 1).front();
    std::this_thread::sleep_for(kSpread * k / kKills);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    LogCapture log;
    auto store = SettingsStore::open(file);
    not_ours += store->origin() == Origin::Replaced || store->origin() == Origin::MemoryOnly;
    set_aside += set_aside_anything(dir.path());
    store->set_int("after", 1);
    EXPECT_TRUE(store->flush());
  }
  EXPECT_EQ(set_aside, 0);
  EXPECT_EQ(not_ours, 0);
}

}  // namespace
}  // namespace bb
