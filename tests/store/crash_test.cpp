// A writer process is killed with SIGKILL at arbitrary moments, most of them aimed at the moment
// it commits; the store it leaves must open cleanly, hold one consistent commit, and have lost at
// most the writes since the last flush the writer reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "tests/store/store_test_support.h"

namespace bb {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Enough rows per commit that a commit takes a few milliseconds and a kill can land inside it.
constexpr int kFillerKeys = 1000;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The child: writes A, the float, the fillers and B with the same n every iteration and reports
// each n that a flush wrote. Never returns.
[[noreturn]] void run_writer(const fs::path& file, int report_fd) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  auto store = SettingsStore::open(file);
  std::vector<std::string> fillers;
  for (int k = 0; k < kFillerKeys; ++k) fillers.push_back("fill." + std::to_string(k));
  const auto start = Clock::now();
  for (int n = 1;; ++n) {
    store->set_int("A", n);
    store->set_float("F", static_cast<float>(n) * 0.5f);
    for (const auto& key : fillers) store->set_int(key, n);
    store->set_int("B", n);
    const double now = seconds_since(start);
    if (store->flush_if_due(now) && write(report_fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n))
      _exit(2);
    if (now > 20.0) _exit(3);  // the parent should have killed us long ago
  }
}

struct Writer {
  fs::path file;
  double kill_offset = 0;  // seconds after the next flush is due
  pid_t pid = -1;
  int fd = -1;
  std::string pending;  // report bytes not yet forming a whole int
  std::vector<int> reports;
  double kill_at = -1;  // set when the second report arrives
  bool killed = false;
};

// Reads what is in the pipe now; returns false at end of file.
bool read_reports(Writer& w) {
  char buf[256];
  const ssize_t got = read(w.fd, buf, sizeof buf);
  if (got <= 0) return false;
  w.pending.append(buf, static_cast<std::size_t>(got));
  while (w.pending.size() >= sizeof(int)) {
    int n = 0;
    std::memcpy(&n, w.pending.data(), sizeof n);
    w.reports.push_back(n);
    w.pending.erase(0, sizeof n);
  }
  return true;
}

std::uint32_t big_endian(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// True when the WAL file ends with frames of a transaction that never committed (or with part of
// a frame): the writer was killed in the middle of a commit. Read before the store is reopened.
bool wal_has_torn_tail(const fs::path& wal) {
  const std::string bytes = test::read_bytes(wal);
  constexpr std::size_t kHeader = 32, kFrameHeader = 24;
  if (bytes.size() < kHeader) return false;
  const std::size_t page = big_endian(bytes, 8);
  const std::size_t frame = kFrameHeader + page;
  if (page == 0) return false;
  if ((bytes.size() - kHeader) % frame != 0) return true;
  bool open_transaction = false;
  for (std::size_t at = kHeader; at + frame <= bytes.size(); at += frame) {
    // Frames whose salts differ from the header's are left over from before a WAL restart.
    if (bytes.compare(at + 8, 8, bytes, 16, 8) != 0) break;
    open_transaction = big_endian(bytes, at + 4) == 0;  // a commit frame records the page count
  }
  return open_transaction;
}

TEST(SettingsStoreCrash, KilledWriterLeavesAConsistentRecentStore) {
  test::TempDir dir;
  // Kill moments relative to one second after the second report, which is about when the third
  // flush (some 3 s in) finishes: spread over that commit, and one far from any flush.
  const double offsets[] = {-0.004, -0.003, -0.002, -0.0015, -0.001, -0.0005, 0.0, 0.4};
  std::vector<Writer> writers;
  for (std::size_t i = 0; i < std::size(offsets); ++i) {
    Writer w;
    const std::string name = "w" + std::to_string(i) + ".db";
    w.file = dir / name;
    w.kill_offset = offsets[i];
    writers.push_back(std::move(w));
  }

  for (Writer& w : writers) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      run_writer(w.file, fds[1]);
    }
    close(fds[1]);
    w.pid = pid;
    w.fd = fds[0];
  }

  const auto start = Clock::now();
  constexpr double kGiveUp = 10.0;
  std::size_t alive = writers.size();
  while (alive > 0 && seconds_since(start) < kGiveUp) {
    std::vector<pollfd> polls;
    double wait = 0.001;
    for (const Writer& w : writers) {
      if (w.killed) continue;
      polls.push_back({w.fd, POLLIN, 0});
      if (w.kill_at >= 0) wait = std::min(wait, std::max(0.0, w.kill_at - seconds_since(start)));
    }
    const timespec timeout{0, static_cast<long>(wait * 1e9)};
    ppoll(polls.data(), polls.size(), &timeout, nullptr);
    for (Writer& w : writers) {
      if (w.killed) continue;
      for (const pollfd& p : polls)
        if (p.fd == w.fd && (p.revents & POLLIN)) read_reports(w);
      if (w.kill_at < 0 && w.reports.size() >= 2) w.kill_at = seconds_since(start) + 1.0 + w.kill_offset;
      if (w.kill_at >= 0 && seconds_since(start) >= w.kill_at) {
        kill(w.pid, SIGKILL);
        w.killed = true;
        --alive;
      }
    }
  }
  for (Writer& w : writers) {
    if (!w.killed) kill(w.pid, SIGKILL);
    int status = 0;
    waitpid(w.pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << w.file << " ended on its own";
    while (read_reports(w)) {
    }
    close(w.fd);
  }
  EXPECT_LT(seconds_since(start), kGiveUp) << "a writer stopped flushing";

  int inside_commit = 0;
  for (const Writer& w : writers) inside_commit += wal_has_torn_tail(test::sibling(w.file, "-wal"));

  for (const Writer& w : writers) {
    SCOPED_TRACE(w.file.string());
    ASSERT_FALSE(w.reports.empty());
    LogCapture log;
    auto store = SettingsStore::open(w.file);
    EXPECT_EQ(store->origin(), SettingsStore::Origin::Loaded);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    const int a = store->get_int("A");
    EXPECT_GE(a, w.reports.back()) << "a reported flush is missing";
    EXPECT_EQ(store->get_int("B"), a) << "a commit was torn";
    EXPECT_EQ(store->get_float("F"), static_cast<float>(a) * 0.5f);
    int torn = 0;
    for (int k = 0; k < kFillerKeys; ++k) torn += store->get_int("fill." + std::to_string(k)) != a;
    EXPECT_EQ(torn, 0);
  }
  // Timing decides how many kills land inside a commit; say so rather than fail on it.
  std::printf("%d of %zu kills landed inside a commit\n", inside_commit, writers.size());
  RecordProperty("kills_inside_commit", inside_commit);
}

}  // namespace
}  // namespace bb
