#pragma once
// The SQLite side of the settings store: opening, checking and creating the file, reading its
// rows and writing a batch of values in one transaction. Internal to engine/store.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bb::store_detail {

/// One row read from the file.
struct StoredValue {
  std::string key;
  SettingsStore::Kind kind = SettingsStore::Kind::Int;
  std::uint32_t bits = 0;
};

/// One value to write; the key is borrowed for the duration of write().
struct ValueToWrite {
  std::string_view key;
  SettingsStore::Kind kind = SettingsStore::Kind::Int;
  std::uint32_t bits = 0;
};

/// Why a path could not be used.
enum class OpenProblem {
  None,
  Unreadable,    ///< something is there that is not a usable store: move it aside
  InUse,         ///< locked by another program: leave it alone
  CannotCreate,  ///< nothing is there and no file can be made
  NotWritable,   ///< our store, read (values filled) but not writable now: read-only, disk full, I/O
};

class SettingsFile;

struct OpenResult {
  std::unique_ptr<SettingsFile> file;  ///< set when the path is usable
  bool created = false;                ///< the schema was written just now
  std::vector<StoredValue> values;     ///< every readable row (also with NotWritable)
  int skipped_rows = 0;                ///< rows with a bad kind, type or range (left in the file)
  OpenProblem problem = OpenProblem::None;
  std::string reason;  ///< short, for a log line, e.g. "file is not a database"
};

class SettingsFile {
 public:
  /// Opens `path`: creates the schema when the file is missing, empty or a blank database (no
  /// tables, application id 0: a first launch killed while creating it), otherwise checks it is
  /// our store (application id, schema version, table, quick_check) and reads every row. Only
  /// then switches the file to WAL. The check never checkpoints a -wal into the file, so a file
  /// that fails it is left byte-for-byte as it was, siblings included. A store that can be read
  /// but not written (read-only file or folder, full disk, an I/O error) comes back as
  /// NotWritable with its values. Its folder is made again when it is missing.
  /// `commit_counter` (may be null) is incremented on every commit of this connection (from the
  /// thread that commits).
  static OpenResult open(const std::filesystem::path& path, std::atomic<std::uint64_t>* commit_counter);

  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  /// Upserts `values` in one transaction. On failure rolls back, fills `error` and returns false.
  bool write(const std::vector<ValueToWrite>& values, std::string& error);

  /// False when the path no longer names the file this connection has open (removed, renamed or
  /// replaced): SQLite would keep writing into the unlinked file without an error.
  bool still_at_path() const;

 private:
  SettingsFile(sqlite3* db, std::filesystem::path path);
  bool prepare_statements(std::string& error);
  void remember_identity();

  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

/// Renames `file` to `<file>.broken-N` with the smallest N for which neither that name nor its
/// -wal/-shm siblings exist, and moves the file's own -wal/-shm siblings along with it. Nothing is
/// deleted. Returns the new path, or an empty path with `error` filled.
std::filesystem::path move_aside(const std::filesystem::path& file, std::string& error);

}  // namespace bb::store_detail
