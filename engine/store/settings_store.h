#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/recent_lookups.h"

namespace bb {

namespace store_detail {
class SettingsFile;
class SettingsWriter;
struct ValueToWrite;
}

/// The game's persistent key-value store of integers and floats (progress, options, shared run
/// state). Reads and writes touch memory only; dirty values reach the SQLite file in one
/// transaction per flush. See docs/persistence.md for the file format and the rules.
///
/// Not thread-safe: use it from the main thread.
class SettingsStore {
 public:
  /// The type a key currently holds (the type of its last write).
  enum class Kind : std::uint8_t { Int = 0, Float = 1 };

  /// One key as listed by entries(). Both values are filled: the one of `kind` as stored, the
  /// other converted the way get_int / get_float would convert it.
  struct Entry {
    std::string key;
    Kind kind = Kind::Int;
    int int_value = 0;
    float float_value = 0.0f;
  };

  /// How open() came up.
  enum class Origin {
    Loaded,      ///< an existing store file was read
    Created,     ///< there was no file (or an empty one); a fresh store file was made
    Replaced,    ///< the file was unreadable; it was moved aside and a fresh file made
    MemoryOnly,  ///< no file could be used; values live for this process only
  };

  static constexpr const char* kFileName = "settings.db";  ///< the store file inside data_dir()
  static constexpr int kSchemaVersion = 1;                 ///< PRAGMA user_version we write and read
  static constexpr double kFlushInterval = 1.0;            ///< seconds between flush_if_due flushes

  /// Opens (or creates) the store file. Never fails: an unreadable file is moved aside to
  /// `<file>.broken-N` and a fresh one is made; a store that can be read but not written
  /// (read-only, full disk, an I/O error) is loaded and kept in memory, its writes retried at
  /// every flush; when no file can be made at all the store runs in memory only. Each such case
  /// writes one bb::debug_log line.
  static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file);

  /// A store that never touches the disk (headless runs, tools).
  static std::unique_ptr<SettingsStore> open_in_memory();

  /// The folder for game data, created with its parents when missing: `override_dir` (from
  /// `--data-dir DIR`) when given and non-empty, else $BLOCKBEAT_DATA_DIR when set and non-empty,
  /// else $XDG_DATA_HOME/blockbeat when XDG_DATA_HOME is absolute, else
  /// $HOME/.local/share/blockbeat. Failing to create it is not reported here; open() reports it.
  static std::filesystem::path data_dir(std::optional<std::string> override_dir = std::nullopt);

  /// Flushes what is dirty.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// The value of `key` as an int: 0 when never written; a float value truncated toward zero
  /// (saturating at the int range, NaN reads 0).
  int get_int(std::string_view key) const;
  /// The value of `key` as a float: 0.0 when never written; an int value converted to the nearest
  /// float (exact up to 2^24 in magnitude).
  float get_float(std::string_view key) const;
  /// Stores an int; the key now holds an int. Writing the value it already holds changes nothing.
  void set_int(std::string_view key, int v);
  /// Stores a float bit for bit (NaN payloads and -0.0 included); the key now holds a float.
  void set_float(std::string_view key, float v);
  /// True when `key` has ever been written (in this process or an earlier one).
  bool has(std::string_view key) const;

  /// Writes that changed what a key reads, so far: a reader that shows a value can skip its work
  /// while this stands still.
  std::uint64_t changes() const { return changes_; }

  class Watch;
  /// Calls `fn` after every write that changes what `key` reads (its first write included, and a
  /// value another copy saved that the store reads when it takes up its file again), as
  /// long as the returned Watch lives. `fn` runs inside that write, so it must not write to the
  /// store; watches may be made and dropped in it. A reader that shows a key can rest between
  /// its changes instead of looking every frame. A Watch must not outlive its store.
  [[nodiscard]] Watch watch(std::string_view key, std::function<void()> fn);

  /// Every key, sorted by key bytes (unsigned byte order).
  std::vector<Entry> entries() const;

  /// Writes every dirty value in one SQLite transaction. Returns true when values were written.
  /// With nothing dirty it does nothing. On failure it logs (once per run of failures), keeps the
  /// values dirty for the next try and returns false. Called by the engine at scene reload and
  /// at exit.
  bool flush();

  /// The same flush, written by a thread of the store's own while the caller goes on; the values
  /// are taken as they are now. finish_flush() waits for it and takes its outcome as flush()
  /// would (a failure keeps the values dirty). Every other call that writes or counts waits for
  /// it first. A store that has no file, or whose last write failed, flushes here at once.
  void start_flush();
  /// Waits for the flush start_flush() began, if any. Returns true when values were written.
  bool finish_flush();

  /// Called every frame with a monotonic clock in seconds: flushes when something is dirty and at
  /// least kFlushInterval seconds have passed since the last flush attempt made here (the first
  /// call starts the clock). Returns true when it wrote.
  bool flush_if_due(double now_seconds);

  /// How open() came up.
  Origin origin() const { return origin_; }
  /// False when running in memory only.
  bool persistent() const { return file_ != nullptr; }
  /// The store file path (empty for open_in_memory()).
  const std::filesystem::path& path() const { return path_; }
  /// Keys written since the last successful flush.
  std::size_t dirty_count() const;
  /// SQLite transactions committed on this store's connections so far (schema setup included);
  /// lets tests and benchmarks check that a flush is one transaction.
  std::uint64_t transactions() const { return commits_.load(); }

 private:
  struct Slot {
    Kind kind = Kind::Int;
    std::uint32_t bits = 0;  ///< the int's two's complement bits or the float's IEEE-754 bits
    bool dirty = false;
    bool watched = false;  ///< some watch names this key
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

  SettingsStore();
  void put(std::string_view key, Kind kind, std::uint32_t bits);
  const Slot* find(std::string_view key) const;
  Map::value_type* entry(std::string_view key) const;
  [[gnu::noinline]] Map::value_type* look_up(std::string_view key) const;
  void forget_missing();
  /// Puts a key not yet in memory there, named by the watches waiting for it.
  Map::value_type* add(std::string key, Kind kind, std::uint32_t bits);
  void take_batch();
  bool write_dirty();
  void saving_failed(std::size_t count, const std::string& error);
  bool reattach();
  void mark_all_dirty();
  struct Watcher;
  void unwatch(std::uint64_t id);
  void tell_watchers(const Map::value_type* e);
  void drop_gone_watchers();

  Map values_;
  // The entries of the keys read last (the game reads its keys through the same constants every
  // frame), keys never written too until the next new key.
  mutable RecentLookups<Map::value_type*> recent_;
  // Entries in the order they first became dirty. Map nodes never move and are never erased.
  std::vector<Map::value_type*> dirty_;
  std::vector<store_detail::ValueToWrite> batch_;  // the dirty values as they go to the file
  // The entries start_flush handed to the writer, marked clean meanwhile; the writer's thread
  // reads only batch_ and the file.
  std::vector<Map::value_type*> in_flight_;
  std::unique_ptr<store_detail::SettingsFile> file_;
  // Declared after the file it writes and batch_ it reads, so it is gone before either.
  std::unique_ptr<store_detail::SettingsWriter> writer_;
  std::filesystem::path path_;
  Origin origin_ = Origin::MemoryOnly;
  bool keeps_file_ = false;  ///< has (or lost and retries to get back) a file; false for memory only
  std::atomic<std::uint64_t> commits_ = 0;
  std::uint64_t changes_ = 0;
  bool failing_ = false;  ///< the last flush failed (its line is logged; the next ones stay quiet)
  bool file_lost_ = false;  ///< the open file was removed or replaced: the next one gets every value
  std::optional<double> last_due_flush_;
  // The live watches, oldest first (a watch dropped while they are being told goes afterwards).
  std::vector<std::unique_ptr<Watcher>> watchers_;
  std::uint64_t next_watch_ = 1;
  int telling_ = 0;  ///< nested tell_watchers calls under way
  bool watchers_gone_ = false;
};

/// What SettingsStore::watch returns: the watch lasts as long as this (or until reset()). A copy
/// watches nothing, as a component's copy starts without its runtime state.
class SettingsStore::Watch {
 public:
  Watch() = default;
  Watch(const Watch&) {}
  Watch& operator=(const Watch& o) {
    if (this != &o) reset();
    return *this;
  }
  Watch(Watch&& o) noexcept : store_(o.store_), id_(o.id_) { o.store_ = nullptr; }
  Watch& operator=(Watch&& o) noexcept {
    if (this != &o) {
      reset();
      store_ = o.store_, id_ = o.id_;
      o.store_ = nullptr;
    }
    return *this;
  }
  ~Watch() { reset(); }
  /// Ends the watch; its function is not called again.
  void reset() {
    if (store_) store_->unwatch(id_);
    store_ = nullptr;
  }
  explicit operator bool() const { return store_ != nullptr; }

 private:
  friend class SettingsStore;
  Watch(SettingsStore* store, std::uint64_t id) : store_(store), id_(id) {}
  SettingsStore* store_ = nullptr;
  std::uint64_t id_ = 0;
};

}  // namespace bb
