#include "engine/store/settings_store.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/store/settings_file.h"
#include "engine/store/settings_writer.h"

namespace bb {

namespace fs = std::filesystem;
using store_detail::OpenProblem;
using store_detail::SettingsFile;
using store_detail::StoredValue;

namespace {

// The outcome of trying to get a usable store file at a path, recovering from a bad one.
struct Attached {
  std::unique_ptr<SettingsFile> file;
  std::vector<StoredValue> values;
  int skipped_rows = 0;
  SettingsStore::Origin origin = SettingsStore::Origin::MemoryOnly;
  fs::path moved_to;    // where an unreadable file went (Replaced)
  std::string reason;   // why that file was unreadable (Replaced)
  std::string failure;  // why no file could be had (MemoryOnly), phrased for a log line
  bool not_writable = false;  // the values were read, but the file cannot be written now
};

Attached attach(const fs::path& path, std::atomic<std::uint64_t>* commits) {
  Attached a;
  store_detail::OpenResult r = SettingsFile::open(path, commits);
  if (r.file) {
    a.file = std::move(r.file);
    a.values = std::move(r.values);
    a.skipped_rows = r.skipped_rows;
    a.origin = r.created ? SettingsStore::Origin::Created : SettingsStore::Origin::Loaded;
    return a;
  }
  const std::string where = path.string();
  switch (r.problem) {
    case OpenProblem::NotWritable:
      a.values = std::move(r.values);
      a.skipped_rows = r.skipped_rows;
      a.origin = SettingsStore::Origin::Loaded;
      a.not_writable = true;
      a.failure = where + " can be read but not written (" + r.reason + ")";
      return a;
    case OpenProblem::InUse:
      a.failure = where + " is in use by another program (" + r.reason + ")";
      return a;
    case OpenProblem::CannotCreate:
    case OpenProblem::None:
      a.failure = "could not create " + where + " (" + r.reason + ")";
      return a;
    case OpenProblem::Unreadable:
      break;
  }
  std::string error;
  const fs::path moved = store_detail::move_aside(path, error);
  if (moved.empty()) {
    a.failure = "could not read " + where + " (" + r.reason + ") and could not move it aside (" +
                error + "); left it as it was";
    return a;
  }
  store_detail::OpenResult fresh = SettingsFile::open(path, commits);
  if (!fresh.file) {
    a.failure = "could not read " + where + " (" + r.reason + "); moved it to " + moved.string() +
                " but could not create a fresh file (" + fresh.reason + ")";
    return a;
  }
  a.file = std::move(fresh.file);
  a.values = std::move(fresh.values);  // empty unless a store appeared there meanwhile
  a.origin = SettingsStore::Origin::Replaced;
  a.moved_to = moved;
  a.reason = std::move(r.reason);
  return a;
}

// Every message of the store is one log line: SQLite's reasons (a damaged file's check report
// among them) may hold line breaks and other control bytes, which print as spaces.
void say(std::string line) {
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  debug_log(line);
}

int to_int(SettingsStore::Kind kind, std::uint32_t bits) {
  if (kind == SettingsStore::Kind::Int) return std::bit_cast<std::int32_t>(bits);
  const float f = std::bit_cast<float>(bits);
  // Truncate toward zero; outside the int range the cast is undefined, so saturate.
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(f);
}

float to_float(SettingsStore::Kind kind, std::uint32_t bits) {
  if (kind == SettingsStore::Kind::Float) return std::bit_cast<float>(bits);
  return static_cast<float>(std::bit_cast<std::int32_t>(bits));
}

}  // namespace

struct SettingsStore::Watcher {
  std::uint64_t id;
  std::string key;
  Map::value_type* entry;  // null until the key is first written
  std::function<void()> fn;
  bool gone = false;
};

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
  finish_flush();
  flush();
  writer_.reset();
  // The last chance has gone: say what this run could not keep rather than end quietly.
  if (keeps_file_ && !dirty_.empty())
    say("settings: " + std::to_string(dirty_.size()) + " settings changed since the last save could not be saved to " +
        path_.string() + " and are lost with this run");
}

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& file) {
  std::unique_ptr<SettingsStore> store(new SettingsStore);
  store->path_ = file;
  Attached a = attach(file, &store->commits_);
  store->origin_ = a.origin;
  store->keeps_file_ = a.file != nullptr || a.not_writable;
  store->failing_ = a.not_writable;
  store->file_ = std::move(a.file);
  for (StoredValue& v : a.values) store->values_.emplace(std::move(v.key), Slot{v.kind, v.bits, false});

  const std::string where = file.string();
  switch (a.origin) {
    case Origin::Loaded:
      if (a.not_writable)
        say("settings: " + a.failure + "; the saved values are loaded and kept in memory, but progress "
            "will not be saved until the file can be written again (retried at every save)");
      if (a.skipped_rows > 0)
        say("settings: ignored " + std::to_string(a.skipped_rows) + " unreadable entries in " +
                  where + "; they read as defaults until written again");
      break;
    case Origin::Created:
      break;
    case Origin::Replaced:
      say("settings: could not read " + where + " (" + a.reason + "); moved it to " +
                a.moved_to.string() + " and started from defaults");
      break;
    case Origin::MemoryOnly:
      say("settings: " + a.failure +
                "; running in memory only from defaults, settings will not be saved");
      break;
  }
  return store;
}

std::unique_ptr<SettingsStore> SettingsStore::open_in_memory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore);
}

SettingsStore::Map::value_type* SettingsStore::entry(std::string_view key) const {
  if (Map::value_type* const* hit = recent_.get(key)) return *hit;
  return look_up(key);
}

SettingsStore::Map::value_type* SettingsStore::look_up(std::string_view key) const {
  const auto it = values_.find(key);
  // Map entries never move and are never erased. The store owns them, so handing one out for a
  // write is its own business.
  Map::value_type* e = it == values_.end() ? nullptr : const_cast<Map::value_type*>(&*it);
  recent_.put(key, e);
  return e;
}

void SettingsStore::forget_missing() {
  recent_.forget_if([](const Map::value_type* e) { return e == nullptr; });  // "no such key" may be wrong now
}

const SettingsStore::Slot* SettingsStore::find(std::string_view key) const {
  const Map::value_type* e = entry(key);
  return e ? &e->second : nullptr;
}

int SettingsStore::get_int(std::string_view key) const {
  const Slot* s = find(key);
  return s ? to_int(s->kind, s->bits) : 0;
}

float SettingsStore::get_float(std::string_view key) const {
  const Slot* s = find(key);
  return s ? to_float(s->kind, s->bits) : 0.0f;
}

bool SettingsStore::has(std::string_view key) const { return find(key) != nullptr; }

void SettingsStore::set_int(std::string_view key, int v) {
  put(key, Kind::Int, std::bit_cast<std::uint32_t>(v));
}

void SettingsStore::set_float(std::string_view key, float v) {
  put(key, Kind::Float, std::bit_cast<std::uint32_t>(v));
}

void SettingsStore::put(std::string_view key, Kind kind, std::uint32_t bits) {
  Map::value_type* e = entry(key);
  if (!e) {
    e = add(std::string(key), kind, bits);
  } else if (e->second.kind == kind && e->second.bits == bits) {
    return;  // games set the same value every frame; that must not cost a write
  } else {
    e->second.kind = kind;
    e->second.bits = bits;
  }
  ++changes_;
  if (keeps_file_ && !e->second.dirty) {
    e->second.dirty = true;
    dirty_.push_back(e);
  }
  if (e->second.watched) tell_watchers(e);
}

SettingsStore::Map::value_type* SettingsStore::add(std::string key, Kind kind, std::uint32_t bits) {
  Map::value_type* e = &*values_.emplace(std::move(key), Slot{kind, bits, false}).first;
  forget_missing();
  // Watches made before the key existed name it from now on.
  for (auto& w : watchers_)
    if (!w->entry && w->key == e->first) w->entry = e, e->second.watched = true;
  return e;
}

SettingsStore::Watch SettingsStore::watch(std::string_view key, std::function<void()> fn) {
  Map::value_type* e = entry(key);
  if (e) e->second.watched = true;
  const std::uint64_t id = next_watch_++;
  watchers_.push_back(std::make_unique<Watcher>(Watcher{id, std::string(key), e, std::move(fn)}));
  return Watch(this, id);
}

void SettingsStore::unwatch(std::uint64_t id) {
  for (auto& w : watchers_)
    if (w->id == id) w->gone = true, watchers_gone_ = true;
  if (telling_ == 0) drop_gone_watchers();
}

void SettingsStore::drop_gone_watchers() {
  if (!watchers_gone_) return;
  watchers_gone_ = false;
  std::erase_if(watchers_, [](const std::unique_ptr<Watcher>& w) { return w->gone; });
  // A key none of the rest names is no longer watched.
  for (auto& [key, slot] : values_) slot.watched = false;
  for (auto& w : watchers_)
    if (w->entry) w->entry->second.watched = true;
}

void SettingsStore::tell_watchers(const Map::value_type* e) {
  ++telling_;
  // Watches made meanwhile are told from the next change on; the list may grow, so by index.
  const size_t n = watchers_.size();
  for (size_t i = 0; i < n; ++i) {
    Watcher* w = watchers_[i].get();
    if (w->entry == e && !w->gone && w->fn) w->fn();
  }
  --telling_;
  if (telling_ == 0) drop_gone_watchers();
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, slot] : values_)
    out.push_back(Entry{key, slot.kind, to_int(slot.kind, slot.bits), to_float(slot.kind, slot.bits)});
  // std::string compares as unsigned bytes, which is the order promised.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

std::size_t SettingsStore::dirty_count() const {
  // A key written again while its flush is in flight is in both lists.
  const auto again = std::count_if(in_flight_.begin(), in_flight_.end(), [](const Map::value_type* e) { return e->second.dirty; });
  return dirty_.size() + in_flight_.size() - static_cast<std::size_t>(again);
}

void SettingsStore::saving_failed(std::size_t count, const std::string& error) {
  if (!failing_)
    say("settings: could not save " + std::to_string(count) + " settings to " + path_.string() + " (" + error +
        "); keeping them to retry");
  failing_ = true;
}

void SettingsStore::take_batch() {
  batch_.clear();  // keeps its room between flushes
  for (const auto* e : dirty_) batch_.push_back({e->first, e->second.kind, e->second.bits});
}

bool SettingsStore::write_dirty() {
  take_batch();
  std::string error;
  if (!file_->write(batch_, error)) {
    saving_failed(batch_.size(), error);
    return false;
  }
  for (auto* e : dirty_) e->second.dirty = false;
  dirty_.clear();
  return true;
}

void SettingsStore::mark_all_dirty() {
  for (auto& e : values_) {
    if (!e.second.dirty) {
      e.second.dirty = true;
      dirty_.push_back(&e);
    }
  }
}

bool SettingsStore::reattach() {
  // A new file: everything in memory goes to it, and the count in any message is the real one.
  if (file_lost_) mark_all_dirty();
  Attached a = attach(path_, &commits_);
  if (!a.file) {
    if (!failing_)
      say("settings: could not save " + std::to_string(dirty_.size()) + " settings: " + a.failure +
          "; keeping them to retry");
    failing_ = true;
    return false;
  }
  file_ = std::move(a.file);
  // A file made just now (the old one gone, or unreadable and moved aside) holds none of the
  // values in memory: they all go to it.
  if (a.origin != Origin::Loaded) file_lost_ = true;
  if (file_lost_) mark_all_dirty();
  // What the file holds for keys this process has not changed is the newest there is (another
  // copy of the game may have saved since): it joins memory, and the watches of a key it changes
  // are told, once every value is in. Changed keys are written over it.
  std::vector<const Map::value_type*> changed;
  for (StoredValue& v : a.values) {
    auto it = values_.find(v.key);
    Map::value_type* e = nullptr;
    if (it == values_.end()) {
      e = add(std::move(v.key), v.kind, v.bits);
    } else if (!it->second.dirty && (it->second.kind != v.kind || it->second.bits != v.bits)) {
      e = &*it;
      e->second.kind = v.kind;
      e->second.bits = v.bits;
    }
    if (e) {
      ++changes_;
      if (e->second.watched) changed.push_back(e);
    }
  }
  for (const Map::value_type* e : changed) tell_watchers(e);
  const std::size_t count = dirty_.size();
  const bool was_failing = failing_;
  failing_ = false;  // this is a new connection: report its own failure even after earlier ones
  if (!write_dirty()) return false;
  if (!file_lost_) {
    say("settings: saving to " + path_.string() + " works again; saved " + std::to_string(count) + " settings");
    return true;
  }
  file_lost_ = false;
  std::string line = "settings: " + path_.string() + " was removed or replaced while the game ran; ";
  if (!a.moved_to.empty())
    line += "moved the unreadable file found there (" + a.reason + ") to " + a.moved_to.string() + "; ";
  line += "saved all " + std::to_string(count) + " settings to it again";
  if (was_failing) line += " after earlier failures";
  say(line);
  return true;
}

bool SettingsStore::flush() {
  const bool wrote = finish_flush();
  if (dirty_.empty()) return wrote;
  // SQLite keeps writing into a removed file without complaint, so check the path first.
  if (file_ && !file_->still_at_path()) {
    file_.reset();
    file_lost_ = true;
  }
  if (!file_) return reattach();
  if (!write_dirty()) return false;
  if (failing_) {
    say("settings: saving to " + path_.string() + " works again");
    failing_ = false;
  }
  return true;
}

void SettingsStore::start_flush() {
  finish_flush();
  if (dirty_.empty()) return;
  // Without a file, or after a failure, the plain flush (with its messages) runs, on this thread.
  if (!file_ || failing_) {
    flush();
    return;
  }
  take_batch();
  // Clean from now on: a write made meanwhile makes its key dirty again for the next flush.
  for (auto* e : dirty_) e->second.dirty = false;
  in_flight_.swap(dirty_);
  if (!writer_) writer_ = std::make_unique<store_detail::SettingsWriter>();
  writer_->start(*file_, batch_);
}

bool SettingsStore::finish_flush() {
  if (!writer_ || !writer_->in_hand()) return false;
  std::string error;
  using Outcome = store_detail::SettingsWriter::Outcome;
  const Outcome outcome = writer_->wait(error);
  if (outcome != Outcome::Written) {
    if (outcome == Outcome::Failed) saving_failed(in_flight_.size(), error);
    for (auto* e : in_flight_)
      if (!e->second.dirty) {
        e->second.dirty = true;
        dirty_.push_back(e);
      }
  }
  in_flight_.clear();
  // The file went away: the plain flush makes it again and writes everything to it, now.
  if (outcome == Outcome::FileGone) return flush();
  return outcome == Outcome::Written;
}

bool SettingsStore::flush_if_due(double now_seconds) {
  if (!std::isfinite(now_seconds)) return false;
  // The first call starts the clock; a clock that went backwards restarts it.
  if (!last_due_flush_ || now_seconds < *last_due_flush_) {
    last_due_flush_ = now_seconds;
    return false;
  }
  if (dirty_count() == 0 || now_seconds - *last_due_flush_ < kFlushInterval) return false;
  last_due_flush_ = now_seconds;
  return flush();
}

}  // namespace bb
