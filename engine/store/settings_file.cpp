#include "engine/store/settings_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <span>
#include <system_error>

#include "engine/core/heap_pool.h"

namespace bb::store_detail {

namespace fs = std::filesystem;

namespace {

// SQLite's heap is the engine's heap pool: a flush once a second prepares nothing new, but
// SQLite still makes and drops its statement and page memory on every write, and from the pool
// that reuses the same blocks instead of calling the system heap. Set before SQLite starts (it
// takes its allocator only then); when something started SQLite earlier it keeps its own.
void* sqlite_malloc(int n) { return heap_pool::allocate(static_cast<std::size_t>(n)); }
void sqlite_free(void* p) { heap_pool::release(p); }
void* sqlite_realloc(void* p, int n) { return heap_pool::reallocate(p, static_cast<std::size_t>(n)); }
int sqlite_size(void* p) { return static_cast<int>(heap_pool::size_of(p)); }
int sqlite_roundup(int n) { return static_cast<int>(heap_pool::rounded(static_cast<std::size_t>(n))); }
int sqlite_init(void*) { return SQLITE_OK; }
void sqlite_shutdown(void*) {}

void use_heap_pool() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!heap_pool::pooled()) return;
    static const sqlite3_mem_methods methods{sqlite_malloc, sqlite_free,    sqlite_realloc, sqlite_size,
                                             sqlite_roundup, sqlite_init, sqlite_shutdown, nullptr};
    sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
  });
}

// "BBST" in the header's application_id field: tells our files from other SQLite databases.
constexpr int kApplicationId = 0x42425354;
// A second copy of the game writing at the same moment holds the lock for a few milliseconds;
// waiting longer would stall a frame.
constexpr int kBusyTimeoutMs = 100;
// At launch no frame waits, and another copy starting at the same moment may be creating the
// schema: wait for it rather than give up on the file.
constexpr int kOpenBusyTimeoutMs = 3000;

// The schema is written in the rollback journal mode, in one transaction, so a process killed
// while creating the file leaves either no schema (an empty file: created again next time) or
// the whole of it. The journal mode switches to WAL afterwards.
// IF NOT EXISTS: copies of the game started at once on an empty folder all run this; the second
// finds the first one's table and leaves it (and its rows) as they are.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " value INTEGER NOT NULL);"
    "PRAGMA application_id=1111642964;"
    "PRAGMA user_version=1;"
    "COMMIT;";
static_assert(kApplicationId == 1111642964);
static_assert(SettingsStore::kSchemaVersion == 1);

int primary(int rc) { return rc & 0xff; }

// SQLite's message for the last error, with the OS reason when the error came from the OS.
std::string describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int p = primary(rc);
  if (db && (p == SQLITE_CANTOPEN || p == SQLITE_IOERR || p == SQLITE_FULL)) {
    const int err = sqlite3_system_errno(db);
    if (err != 0) {
      text += ": ";
      text += std::strerror(err);
    }
  }
  return text;
}

// Errors that say nothing about the file's contents: the disk, the permissions or the OS failed.
// They are never a reason to set a file aside.
bool is_io_error(int rc) {
  const int p = primary(rc);
  return p == SQLITE_IOERR || p == SQLITE_FULL || p == SQLITE_CANTOPEN || p == SQLITE_READONLY ||
         p == SQLITE_PERM || p == SQLITE_NOMEM || p == SQLITE_NOLFS;
}

OpenProblem classify(int rc) {
  const int p = primary(rc);
  if (p == SQLITE_BUSY || p == SQLITE_LOCKED) return OpenProblem::InUse;
  return is_io_error(rc) ? OpenProblem::NotWritable : OpenProblem::Unreadable;
}

// Keys are stored as TEXT when they are valid UTF-8 without NUL bytes (so the file reads well in
// the sqlite3 shell) and as BLOB otherwise (SQLite leaves other bytes undefined in TEXT). The rule
// depends on the bytes only, so a key always maps to the same stored value.
bool is_plain_utf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned c = p[i];
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned lo = 0x80, hi = 0xbf;  // allowed range of the second byte
    if (c >= 0xc2 && c <= 0xdf) {
      len = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
      len = 3;
      if (c == 0xe0) lo = 0xa0;  // overlong
      if (c == 0xed) hi = 0x9f;  // surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
      len = 4;
      if (c == 0xf0) lo = 0x90;  // overlong
      if (c == 0xf4) hi = 0x8f;  // above U+10FFFF
    } else {
      return false;
    }
    if (i + len > n) return false;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xbf) return false;
    i += len;
  }
  return true;
}

int bind_key(sqlite3_stmt* st, int index, std::string_view key) {
  // A null pointer would bind SQL NULL, not an empty key.
  const char* data = key.data() ? key.data() : "";
  const int size = static_cast<int>(key.size());
  if (is_plain_utf8(key)) return sqlite3_bind_text(st, index, data, size, SQLITE_TRANSIENT);
  return sqlite3_bind_blob(st, index, data, size, SQLITE_TRANSIENT);
}

// Runs a statement that yields one integer (PRAGMA user_version and the like).
bool query_int(sqlite3* db, const char* sql, long long& out, int& rc) {
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return false;
  rc = sqlite3_step(st);
  const bool ok = rc == SQLITE_ROW;
  if (ok) {
    out = sqlite3_column_int64(st, 0);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return ok;
}

struct Check {
  OpenProblem problem = OpenProblem::None;
  std::string reason;
};

Check fail(sqlite3* db, int rc) { return {classify(rc), describe(db, rc)}; }
Check fail(std::string reason) { return {OpenProblem::Unreadable, std::move(reason)}; }

// Looks at the file's first bytes before SQLite opens it: SQLite would reset and delete -wal and
// -shm siblings it cannot use, and those must reach the broken copy as they are.
Check check_header(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::string("cannot read it: ") + std::strerror(errno));
  unsigned char header[100];
  std::size_t got = 0;
  while (got < sizeof header) {
    const ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return fail(std::string("cannot read it: ") + std::strerror(err));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its NUL
  if (got < sizeof kMagic || std::memcmp(header, kMagic, sizeof kMagic) != 0)
    return fail("file is not a database");
  if (got < sizeof header) return fail("file is cut short");
  const std::uint32_t app_id = (std::uint32_t{header[68]} << 24) | (std::uint32_t{header[69]} << 16) |
                               (std::uint32_t{header[70]} << 8) | std::uint32_t{header[71]};
  // 0 is a database no program has claimed; it is ours when it turns out to be blank.
  if (app_id != 0 && app_id != static_cast<std::uint32_t>(kApplicationId))
    return fail("not a Blockbeat settings file");
  return {};
}

// True for a database with no schema and no application id: what a first launch killed while
// creating the file leaves once SQLite has rolled its journal back.
bool is_blank(sqlite3* db, int& rc) {
  long long app_id = 0, version = 0, objects = 0;
  if (!query_int(db, "PRAGMA application_id", app_id, rc)) return false;
  if (!query_int(db, "PRAGMA user_version", version, rc)) return false;
  if (!query_int(db, "SELECT count(*) FROM sqlite_master", objects, rc)) return false;
  return app_id == 0 && version == 0 && objects == 0;
}

// "file:" URI of a path, for SQLite's URI parameters.
std::string file_uri(const fs::path& path, const char* params) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (char ch : fs::absolute(path).string()) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  return uri + "?" + params;
}

// Confirms the file is a store this build reads. Reads only: a file that fails is not modified.
Check check_schema(sqlite3* db) {
  long long app_id = 0, version = 0;
  int rc = SQLITE_OK;
  if (!query_int(db, "PRAGMA application_id", app_id, rc)) return fail(db, rc);
  if (!query_int(db, "PRAGMA user_version", version, rc)) return fail(db, rc);
  if (app_id != kApplicationId) return fail("not a Blockbeat settings file");
  if (version > SettingsStore::kSchemaVersion)
    return fail("written by a newer version of the game: schema " + std::to_string(version) +
                ", this build reads " + std::to_string(SettingsStore::kSchemaVersion));
  if (version < 1) return fail("no schema version");

  std::set<std::string> columns;
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('settings')", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(db, rc);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* name = sqlite3_column_text(st, 0);
    columns.emplace(name ? reinterpret_cast<const char*>(name) : "");
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(db, rc);
  if (columns.empty()) return fail("the settings table is missing");
  if (columns != std::set<std::string>{"key", "kind", "value"})
    return fail("the settings table has unexpected columns");

  // Catches truncated and damaged files before their rows are trusted; the store is small, so
  // this costs little.
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(db, rc);
  rc = sqlite3_step(st);
  std::string verdict;
  if (rc == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(st, 0);
    verdict = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return fail(db, rc);
  if (verdict != "ok") return fail("damaged: " + verdict);
  return {};
}

Check load_rows(sqlite3* db, OpenResult& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(db, rc);
  std::set<std::string, std::less<>> seen;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const int key_type = sqlite3_column_type(st, 0);
    const void* key_data = key_type == SQLITE_BLOB ? sqlite3_column_blob(st, 0)
                                                   : static_cast<const void*>(sqlite3_column_text(st, 0));
    const int key_size = sqlite3_column_bytes(st, 0);
    const long long kind = sqlite3_column_int64(st, 1);
    const long long value = sqlite3_column_int64(st, 2);
    bool ok = (key_type == SQLITE_TEXT || key_type == SQLITE_BLOB) &&
              sqlite3_column_type(st, 1) == SQLITE_INTEGER &&
              sqlite3_column_type(st, 2) == SQLITE_INTEGER;
    StoredValue v;
    if (ok && kind == static_cast<long long>(SettingsStore::Kind::Int)) {
      ok = value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
      v.kind = SettingsStore::Kind::Int;
      v.bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    } else if (ok && kind == static_cast<long long>(SettingsStore::Kind::Float)) {
      ok = value >= 0 && value <= std::numeric_limits<std::uint32_t>::max();
      v.kind = SettingsStore::Kind::Float;
      v.bits = static_cast<std::uint32_t>(value);
    } else {
      ok = false;
    }
    if (ok) {
      v.key.assign(key_data ? static_cast<const char*>(key_data) : "",
                   static_cast<std::size_t>(key_size));
      // The same bytes stored once as TEXT and once as BLOB (only an outside edit can do that).
      ok = seen.insert(v.key).second;
    }
    if (ok)
      out.values.push_back(std::move(v));
    else
      ++out.skipped_rows;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    out.values.clear();
    out.skipped_rows = 0;
    return fail(db, rc);
  }
  return {};
}

int count_commit(void* counter) {
  ++*static_cast<std::atomic<std::uint64_t>*>(counter);
  return 0;  // let the commit go ahead
}

}  // namespace

namespace {

// Reads a store that cannot be opened for writing: read-only, then (when even the -shm cannot be
// made, as on a full disk or in a read-only folder) the main file alone. Fills `out.values`.
Check read_only_load(const fs::path& path, OpenResult& out) {
  Check check = fail("cannot be read");
  // Reading a WAL-mode file makes its -wal and -shm, with the file's own permissions: made next
  // to a read-only file they would keep it unwritable after the file itself is fixed. Without
  // commits in a -wal the main file alone holds everything, so read it as it stands.
  std::error_code ec;
  const std::uintmax_t wal_size = fs::file_size(fs::path(path.string() + "-wal"), ec);
  const bool wal_has_commits = !ec && wal_size > 0;
  const char* const with_wal[] = {"mode=ro", "mode=ro&immutable=1"};
  const char* const without_wal[] = {"mode=ro&immutable=1"};
  for (const char* params : wal_has_commits ? std::span<const char* const>(with_wal)
                                            : std::span<const char* const>(without_wal)) {
    sqlite3* db = nullptr;
    use_heap_pool();
    const std::string uri = file_uri(path, params);
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
      check = check_schema(db);
      if (check.problem == OpenProblem::None) check = load_rows(db, out);
    } else {
      check = fail(db, rc);
    }
    sqlite3_close(db);
    if (check.problem != OpenProblem::NotWritable) return check;
  }
  return check;
}

}  // namespace

OpenResult SettingsFile::open(const fs::path& path, std::atomic<std::uint64_t>* commit_counter) {
  OpenResult out;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  const bool exists = fs::exists(status);
  if (exists && !fs::is_regular_file(status)) {
    out.problem = OpenProblem::Unreadable;
    out.reason = fs::is_directory(status) ? "a folder is in the way" : "not a regular file";
    return out;
  }
  if (!exists) {
    const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const fs::file_status ps = fs::status(parent, ec);
    if (fs::exists(ps) && !fs::is_directory(ps)) {
      out.problem = OpenProblem::CannotCreate;
      out.reason = "its folder's path is taken by a file";
      return out;
    }
    // The data folder removed while the game runs (or never made) is made again.
    if (!fs::exists(ps) && !fs::create_directories(parent, ec) && !fs::is_directory(parent)) {
      out.problem = OpenProblem::CannotCreate;
      out.reason = "cannot make its folder: " + ec.message();
      return out;
    }
  }
  const bool empty = !exists || fs::file_size(path, ec) == 0;
  if (!empty) {
    Check header = check_header(path);
    if (header.problem != OpenProblem::None) {
      out.problem = header.problem;
      out.reason = std::move(header.reason);
      return out;
    }
  }

  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  Check check;
  bool loaded = false;  // out.values holds the file's rows
  if (exists && ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    // Write-protected: read it without SQLite making anything next to it.
    check = {OpenProblem::NotWritable, std::string("the file is read-only: ") + std::strerror(errno)};
  } else {
    use_heap_pool();
    rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
  }
  if (check.problem != OpenProblem::None) {
    // decided above
  } else if (rc != SQLITE_OK) {
    check = fail(db, rc);
    if (!exists) check.problem = OpenProblem::CannotCreate;
  } else {
    // Closing after a failed check must not write a -wal (perhaps another database's) into
    // the file or delete it: the file goes aside exactly as it was.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
    if (commit_counter) sqlite3_commit_hook(db, count_commit, commit_counter);
    const bool read_only = sqlite3_db_readonly(db, "main") == 1;
    const bool blank = empty || is_blank(db, rc);
    if (!empty && rc != SQLITE_OK) {
      check = fail(db, rc);
    } else if (blank && read_only) {
      check = {OpenProblem::NotWritable, "the file is read-only"};
      loaded = true;  // nothing in it to lose
    } else if (blank) {
      // A blank file holds nothing to lose, so it is made without waiting for the disk: the
      // schema's transaction and the switch to WAL below sync nothing (eight syncs on a first
      // launch). The journal is written all the same, so a killed process still leaves no schema
      // or all of it; only a power cut in the seconds before the system writes the new file out
      // could leave it torn, and the next launch would set it aside and start from defaults.
      // The journal mode's own synchronous setting follows the switch.
      sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
      rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) {
        check = fail(db, rc);
        if (!exists && check.problem != OpenProblem::InUse) check.problem = OpenProblem::CannotCreate;
      }
    }
    if (check.problem == OpenProblem::None) {
      check = check_schema(db);
      if (check.problem == OpenProblem::None) check = load_rows(db, out);
      loaded = check.problem == OpenProblem::None;
      // Another copy of the game may have made the file a moment ago: it is made, not loaded.
      out.created = loaded && blank && out.values.empty();
      if (loaded && read_only) check = {OpenProblem::NotWritable, "the file is read-only"};
    }
  }
  if (check.problem == OpenProblem::None) {
    // WAL with synchronous=NORMAL: a commit is one append to the -wal file with no fsync, atomic
    // against a killed process; a power cut can lose the last commits but never corrupts. Where
    // WAL is unavailable the rollback journal needs synchronous=FULL for the same guarantee.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
    std::string mode;
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(st, 0);
        mode = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(db, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL",
                        nullptr, nullptr, nullptr);
    // The rows are read; whatever fails now is about writing.
    if (rc != SQLITE_OK) check = {OpenProblem::NotWritable, describe(db, rc)};
  }
  std::unique_ptr<SettingsFile> file;
  if (check.problem == OpenProblem::None) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    file.reset(new SettingsFile(db, path));
    db = nullptr;  // the file owns it
    std::string error;
    if (!file->prepare_statements(error)) {
      file.reset();
      check = {OpenProblem::NotWritable, std::move(error)};
    }
  }
  sqlite3_close(db);  // accepts null
  if (check.problem == OpenProblem::NotWritable && !loaded) {
    // An I/O error while reading: read what can be read without writing anything.
    out.values.clear();
    out.skipped_rows = 0;
    const std::string why = std::move(check.reason);
    check = read_only_load(path, out);
    if (check.problem == OpenProblem::None) check = {OpenProblem::NotWritable, why};
  }
  if (check.problem != OpenProblem::None) {
    if (check.problem != OpenProblem::NotWritable) {
      out.values.clear();
      out.skipped_rows = 0;
    }
    out.created = false;
    out.problem = check.problem;
    out.reason = std::move(check.reason);
    return out;
  }
  file->remember_identity();
  out.file = std::move(file);
  return out;
}

SettingsFile::SettingsFile(sqlite3* db, fs::path path) : db_(db), path_(std::move(path)) {}

SettingsFile::~SettingsFile() {
  sqlite3_finalize(begin_);
  sqlite3_finalize(commit_);
  sqlite3_finalize(rollback_);
  sqlite3_finalize(upsert_);
  // The last connection to close checkpoints the WAL into the main file and removes it.
  sqlite3_close(db_);
}

bool SettingsFile::prepare_statements(std::string& error) {
  struct {
    sqlite3_stmt** st;
    const char* sql;
  } const list[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_,
       "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
  };
  for (const auto& s : list) {
    const int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr);
    if (rc != SQLITE_OK) {
      error = describe(db_, rc);
      return false;
    }
  }
  return true;
}

void SettingsFile::remember_identity() {
  struct stat st{};
  if (::stat(path_.c_str(), &st) == 0) {
    device_ = static_cast<std::uint64_t>(st.st_dev);
    inode_ = static_cast<std::uint64_t>(st.st_ino);
  }
}

bool SettingsFile::still_at_path() const {
  struct stat st{};
  if (::stat(path_.c_str(), &st) != 0) return false;
  return static_cast<std::uint64_t>(st.st_dev) == device_ &&
         static_cast<std::uint64_t>(st.st_ino) == inode_;
}

bool SettingsFile::write(const std::vector<ValueToWrite>& values, std::string& error) {
  auto step = [this](sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc;
  };
  auto give_up = [&](int rc) {
    error = describe(db_, rc);
    // Some errors (a full disk among them) already rolled the transaction back.
    if (!sqlite3_get_autocommit(db_)) step(rollback_);
    return false;
  };

  int rc = step(begin_);
  if (rc != SQLITE_DONE) return give_up(rc);
  for (const ValueToWrite& v : values) {
    sqlite3_clear_bindings(upsert_);
    rc = bind_key(upsert_, 1, v.key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, static_cast<int>(v.kind));
    if (rc == SQLITE_OK) {
      // Ints are stored as their value (readable in the shell), floats as their 32 bits: REAL
      // would turn NaN into NULL.
      const sqlite3_int64 stored = v.kind == SettingsStore::Kind::Int
                                       ? static_cast<sqlite3_int64>(static_cast<std::int32_t>(v.bits))
                                       : static_cast<sqlite3_int64>(v.bits);
      rc = sqlite3_bind_int64(upsert_, 3, stored);
    }
    if (rc != SQLITE_OK) return give_up(rc);
    rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) {
      sqlite3_reset(upsert_);
      return give_up(rc);
    }
    sqlite3_reset(upsert_);
  }
  rc = step(commit_);
  if (rc != SQLITE_DONE) return give_up(rc);
  return true;
}

fs::path move_aside(const fs::path& file, std::string& error) {
  std::error_code ec;
  auto taken = [&ec](const fs::path& p) { return fs::exists(fs::symlink_status(p, ec)); };
  const std::string base = file.string();
  constexpr int kMaxCopies = 100000;
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string target = base + ".broken-" + std::to_string(n);
    if (taken(target) || taken(target + "-wal") || taken(target + "-shm")) continue;
    fs::rename(file, target, ec);
    if (ec) {
      error = ec.message();
      return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      const fs::path sibling = base + suffix;
      if (!taken(sibling)) continue;
      fs::rename(sibling, target + suffix, ec);
      if (ec) {
        error = "moved the file to " + target + " but not its " + suffix + " file: " + ec.message();
        return {};
      }
    }
    return target;
  }
  error = "too many broken copies already";
  return {};
}

}  // namespace bb::store_detail
