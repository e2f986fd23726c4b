#include "engine/core/resources.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stop_token>
#include <thread>

#include "engine/core/component_kind.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace bb {

// The assets of one prefetched set, and the threads that make them. A set's assets are made side
// by side, each by the next free thread (a song takes a good part of a second to render, and the
// first run may start within a second of the menu); once all are made, the set before it is let
// go. Threads of old sets stop at their next asset and are joined when done (or at the end).
struct Resources::Prefetch {
  struct Held {
    std::mutex mutex;
    std::vector<std::shared_ptr<void>> assets;  // by the set's order; empty until made
    std::shared_ptr<Held> before;               // the set before, held until this one is made
    std::atomic<size_t> next{0};                // the next asset a thread takes
    std::atomic<int> running{0};
  };
  struct Worker {
    std::stop_source stop;
    std::vector<std::jthread> threads;
    // Set when its threads are through. Not the set itself: a worker kept until the next prefetch
    // must not keep a set alive that a newer one has let go.
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
  };
  std::vector<std::string> keys;  // the set asked for last
  std::shared_ptr<Held> held;     // its assets
  std::vector<Worker> workers;
};

Resources::Resources(Engine& engine) : engine_(engine), templates_(std::make_unique<Scene>(engine, false)) {}
Resources::~Resources() {
  for (auto& [type, p] : prefetches_)
    for (auto& w : p->workers) w.stop.request_stop();
  // Each jthread joins as it goes.
}

std::string Resources::key(std::type_index t, std::string_view name) {
  std::string k = t.name();
  k += '\x1f';
  k += name;
  return k;
}

namespace {
void key_into(std::string& k, std::type_index t, std::string_view name) {
  k.assign(t.name());
  k += '\x1f';
  k += name;
}
}  // namespace

void Resources::add_template(std::string name, std::function<void(Object& root)> build) {
  template_builders_[std::move(name)] = std::move(build);
}

bool Resources::has_template(std::string_view name) const {
  return template_builders_.count(std::string(name)) != 0;
}

Object* Resources::template_object(std::string_view name) {
  lookup_.assign(name);  // a kept key: looking up a built template allocates nothing
  if (auto it = template_objects_.find(lookup_); it != template_objects_.end()) return it->second;
  std::string n(name);  // its own key from here: the build may look other things up
  auto b = template_builders_.find(n);
  if (b == template_builders_.end()) {
    if (reported_.insert("template:" + n).second) debug_log("resources: no template named \"" + n + "\"");
    return nullptr;
  }
  Object* root = templates_->create(n);
  template_objects_[n] = root;  // before building, so a lookup from inside the build finds it
  b->second(*root);
  return root;
}

void Resources::prefetch_erased(std::type_index t, const std::vector<std::string_view>& names) {
  std::vector<std::string> keys;
  std::vector<std::function<std::shared_ptr<void>()>> makes;
  for (std::string_view name : names) {
    std::string k = key(t, name);
    auto m = makers_.find(k);
    if (m == makers_.end()) continue;
    keys.push_back(std::move(k));
    makes.push_back(m->second.make);
  }
  std::unique_ptr<Prefetch>& slot = prefetches_[t];
  if (!slot) slot = std::make_unique<Prefetch>();
  Prefetch& p = *slot;
  if (p.held && p.keys == keys) return;
  // Threads that have finished are joined now (at once); the others are told to stop.
  std::erase_if(p.workers, [](Prefetch::Worker& w) { return w.done->load(); });
  for (auto& w : p.workers) w.stop.request_stop();
  p.keys = std::move(keys);
  auto held = std::make_shared<Prefetch::Held>();
  held->assets.resize(makes.size());
  held->before = std::move(p.held);
  p.held = held;
  Prefetch::Worker& worker = p.workers.emplace_back();
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const size_t threads = std::clamp<size_t>(makes.size(), 1, cores - 1);  // one core left to the game
  held->running = static_cast<int>(threads);
  auto shared_makes = std::make_shared<std::vector<std::function<std::shared_ptr<void>()>>>(std::move(makes));
  for (size_t n = 0; n < threads; ++n)
    worker.threads.emplace_back([held, shared_makes, done = worker.done, stop = worker.stop.get_token()] {
      for (size_t i; !stop.stop_requested() && (i = held->next++) < shared_makes->size();) {
        std::shared_ptr<void> asset = (*shared_makes)[i]();
        std::lock_guard lock(held->mutex);
        held->assets[i] = std::move(asset);
      }
      if (--held->running > 0) return;
      std::shared_ptr<Prefetch::Held> before;
      {
        std::lock_guard lock(held->mutex);
        before = std::move(held->before);
      }
      before.reset();  // what only the last set held goes now
      *done = true;
    });
}

void Resources::build_templates() {
  const size_t before = template_objects_.size();
  for (const auto& [name, build] : template_builders_) template_object(name);
  if (template_objects_.size() == before) return;  // a reload: all built already
  // Every component type the templates hold gets its kind number now, so that a copy made in a
  // run never numbers a type for the first time (that grows the table).
  std::vector<const Object*> walk;
  for (const auto& entry : template_objects_) walk.push_back(entry.second);
  while (!walk.empty()) {
    const Object* o = walk.back();
    walk.pop_back();
    for (const auto& c : o->components()) component_kind::number_of(typeid(*c));
    walk.insert(walk.end(), o->children().begin(), o->children().end());
  }
}

std::shared_ptr<void> Resources::prefetched(std::type_index t, const std::string& k) {
  auto p = prefetches_.find(t);
  if (p == prefetches_.end() || !p->second->held) return nullptr;
  Prefetch& pre = *p->second;
  auto at = std::find(pre.keys.begin(), pre.keys.end(), k);
  if (at == pre.keys.end()) return nullptr;
  std::lock_guard lock(pre.held->mutex);
  return pre.held->assets[static_cast<size_t>(at - pre.keys.begin())];
}

bool Resources::made_ahead_erased(std::type_index t, std::string_view name) {
  return prefetched(t, key(t, name)) != nullptr;
}

std::shared_ptr<void> Resources::get_erased(std::type_index t, std::string_view name) {
  std::string& k = lookup_;
  key_into(k, t, name);
  if (auto it = cache_.find(k); it != cache_.end()) return it->second;
  auto held = held_.find(k);
  if (held != held_.end())
    if (auto asset = held->second.lock()) return asset;
  // Made ahead by a prefetch (one still being made is made here too; a maker with a lock of its
  // own waits for it).
  if (std::shared_ptr<void> asset = prefetched(t, k)) {
    if (auto m = makers_.find(k); m != makers_.end() && m->second.keep) cache_[k] = asset;
    else if (held != held_.end()) held->second = asset;
    else held_[k] = asset;
    return asset;
  }
  auto m = makers_.find(k);
  if (m == makers_.end()) {
    if (reported_.insert(k).second) debug_log("resources: no asset named \"" + std::string(name) + "\"");
    return nullptr;
  }
  auto made = m->second.make();
  if (m->second.keep) cache_[k] = made;
  else if (held != held_.end()) held->second = made;
  else held_[k] = made;
  return made;
}

}  // namespace bb
