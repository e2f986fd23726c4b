#pragma once
// The scene: owns every object, keeps the name and tag indexes, runs the handler passes,
// the schedules and sequences, and the end-of-frame destruction point.
//
// Lookup rules:
//   find(name)         an active object (itself and all ancestors active) with exactly that name;
//                      the earliest such object when several match; nullptr when none.
//   Object::child(n)   direct children only, active or not.
//   find_all_by_tag(t) every active object with that tag, in creation order.
//
// Passes are safe against changes made during them: an object destroyed during a pass is still
// there until the end of the frame; a behaviour created during a pass first runs in the next
// pass; a schedule or sequence added during a tick first runs on the next tick.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/object_id.h"
#include "engine/core/recent_lookups.h"
#include "engine/core/sequence.h"

namespace bb {

class Engine;

class Scene {
 public:
  /// A live scene runs handlers; a template scene only holds originals to copy.
  Scene(Engine& engine, bool live);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  bool live() const { return live_; }

  // --- objects ---
  /// A new active object at the origin, top level or under `parent`.
  Object* create(std::string name, Object* parent = nullptr);
  /// The object behind an id, or nullptr once it is gone.
  Object* get(ObjectId id) const;
  /// The first active object named `name` (inline: the commonest lookup of all).
  Object* find(std::string_view name) const {
    const Index::value_type* const* hit = recent_names_.get(name);
    const Index::value_type* named = hit ? *hit : look_up_name(name);
    if (!named) return nullptr;
    for (Object* o : named->second)
      if (o->active() && !o->destroyed()) return o;
    return nullptr;
  }
  std::vector<Object*> find_all_by_tag(std::string_view tag) const;
  /// The same objects, handed to `fn` one by one with nothing copied (per frame, this is the
  /// lookup to use). `fn` must not change tags; it may return false to stop the walk.
  template <class Fn>
  void for_each_with_tag(std::string_view tag, Fn&& fn) const {
    auto visit = [&fn](Object* o) {
      if constexpr (std::is_same_v<decltype(fn(*o)), bool>) return fn(*o);
      else return fn(*o), true;
    };
    if (tag == "Untagged") {
      for (Object* o : ordered_)
        if (o && o->active() && !o->destroyed() && o->tag() == tag && !visit(o)) return;
      return;
    }
    const Index::value_type* const* hit = recent_tags_.get(tag);
    const Index::value_type* tagged = hit ? *hit : look_up_tag(tag);
    if (!tagged) return;
    for (Object* o : tagged->second)
      if (o->active() && !o->destroyed() && !visit(o)) return;
  }
  /// The first component of type T on an active object, in creation order.
  template <class T>
  T* find_first() const {
    for (Object* o : ordered_)
      if (o && o->active())
        if (T* t = o->get<T>()) return t;
    return nullptr;
  }
  /// Counters for lookups remembered between frames (FirstOf): `creations` grows with every new
  /// object; `arrivals` whenever an existing object becomes active or gains a component, the
  /// only ways an object created earlier than a remembered answer can start to match.
  std::uint64_t creations() const { return next_order_; }
  std::uint64_t arrivals() const { return arrivals_; }
  /// Every object (active or not) in creation order; entries may be null until the frame ends.
  const std::vector<Object*>& objects() const { return ordered_; }
  size_t object_count() const { return live_count_; }

  /// A copy of `original` (and its children) named "<name>(Clone)". Position and rotation are
  /// world values (the original's when not given); the copy goes under `parent` when given.
  /// Its creation and enable handlers run before this returns.
  Object* instantiate(const Object& original, std::optional<Vec3> position = std::nullopt,
                      std::optional<Quat> rotation = std::nullopt, Object* parent = nullptr);
  /// Copies made so far from recycled objects rather than new ones (docs/engine.md).
  std::uint64_t recycled() const { return recycled_; }
  /// Makes sure `count` (at most 32) destroyed copies of the template `original` are kept, made
  /// now if needed, so that the next copies of it allocate nothing. Runs no handler and changes
  /// nothing a rule sees.
  void keep_copies(const Object& original, size_t count);
  /// Destroys the object and its children at the end of the frame, or `delay` game seconds later.
  void destroy(Object& object, float delay = 0);
  /// The object (moved to the top level if needed) survives scene reloads.
  void keep_across_reloads(Object& object);

  // --- engine side: loading and the frame's passes ---
  void begin_build();
  void end_build();
  bool building() const { return building_; }
  void run_pending_starts();
  void dispatch_step();
  void dispatch_frame();
  void tick_schedules(double now);
  void tick_sequences(double now);
  /// Destroys what is due, then drops finished sequences and cancelled schedules.
  void end_of_frame(double now);
  /// Destroys every object not kept across reloads, at once.
  void clear_for_reload();
  /// Delivers a new touch to every behaviour of an active object (enabled or not).
  void deliver_contact(Object& self, const Contact& contact, bool trigger);
  void deliver_pointer_down(Object& self);

  // --- for Behaviour ---
  void start_sequence(Behaviour& b, std::string name, Sequence seq);
  void stop_sequences(Behaviour& b, std::string_view name);
  void add_schedule(Behaviour& b, std::string name, float first_delay, float period,
                    std::function<void()> fn);
  void cancel_schedules(Behaviour& b, std::optional<std::string_view> name);
  size_t running_sequences() const;
  size_t running_schedules() const;
  /// Behaviour::sleep and wake: the passes of its object's scene leave it out or take it in.
  static void set_asleep(Behaviour& b, bool asleep);

  // --- for Object and Component ---
  void on_renamed(Object& o, const std::string& old_name);
  void on_retagged(Object& o, const std::string& old_tag);
  void refresh_activity(Object& o);
  void on_component_added(Object& o, Component& c);
  void on_enabled_changed(Component& c);

 private:
  struct Slot {
    std::unique_ptr<Object> object;
    uint32_t generation = 0;
  };
  struct SequenceEntry {
    Behaviour* owner;
    ObjectId object;
    std::string name;
    Sequence::Handle handle;
    double resume_at;
    bool dead;
  };
  struct ScheduleEntry {
    Behaviour* owner;
    ObjectId object;
    std::string name;
    double next_due;
    float period;
    std::unique_ptr<std::function<void()>> fn;
    bool dead;
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, std::vector<Object*>, StringHash, std::equal_to<>>;

  // A destroyed copy of a template, kept for the next copy of it: every object of the tree, in
  // the template's depth-first order, detached, each with its components, names and lists.
  struct Parked {
    std::vector<std::unique_ptr<Object>> nodes;
  };
  static constexpr size_t kParkedPerTemplate = 32;

  uint32_t take_slot();
  Object* clone_tree(const Object& original, Object* parent, bool is_root);
  bool park_tree(Object& root, Parked& tree);
  Object* reuse_parked(const Object& original);
  static bool same_shape(const Object& copy, const Object& original);
  static bool fits(const Parked& tree, size_t& at, const Object& original);
  Object* revive(Parked& tree, size_t& at, const Object& original, Object* parent, bool is_root);
  void bring_to_life(Object& root);
  void attach_all(Object& o);
  void activate_handlers(Object& o);
  void deactivate_handlers(Object& o);
  void notify_activity(Component& c);
  void queue_start(Behaviour& b);
  void update_ready(Behaviour& b);
  void update_ready_all(Object& o);
  void end_sequences_of(ObjectId id);
  void destroy_now(Object& o);
  void tidy_lists();
  void free_released(size_t most);
  void destroy_subtree(Object& o);
  void release_object(Object& o);
  void resume(size_t index, double now);
  [[gnu::noinline]] const Index::value_type* look_up_name(std::string_view name) const;
  [[gnu::noinline]] const Index::value_type* look_up_tag(std::string_view tag) const;
  Index::iterator index_entry(Index& index, const std::string& key);  // made when missing
  void index_add(Index& index, const std::string& key, Object* o);
  void index_remove(Index& index, const std::string& key, Object* o);
  void index_reserve(Index& index, const std::string& key, size_t more);
  void handler_failed(Behaviour& b, const char* handler);
  template <class Fn>
  void guarded(Behaviour& b, const char* handler, Fn&& fn);
  // The places in behaviours_ of those a pass would run (ready, with a handler of their own),
  // kept while no behaviour's readiness or place has changed since they were listed.
  struct PassList {
    std::vector<uint32_t> runs;
    uint64_t listed_at = ~uint64_t{0};
  };
  template <void (Behaviour::*Handler)(), bool Behaviour::*Empty>
  void dispatch(const char* name, PassList& pass);
  double now() const;

  Engine* engine_;
  bool live_;
  bool building_ = false;
  uint64_t next_order_ = 0;
  uint64_t arrivals_ = 0;
  uint64_t build_from_order_ = 0;
  size_t live_count_ = 0;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
  std::vector<Object*> ordered_;
  bool ordered_dirty_ = false;
  Index by_name_;
  // The index entries of the names looked up last (names never used too, until the next new
  // name). Entries of the index are never erased while the scene lives.
  mutable RecentLookups<const Index::value_type*> recent_names_;
  Index by_tag_;
  mutable RecentLookups<const Index::value_type*> recent_tags_;  // the same for tags
  std::vector<Behaviour*> behaviours_;
  bool behaviours_dirty_ = false;
  PassList step_pass_, frame_pass_;
  uint64_t ready_changes_ = 0;  // every change of a behaviour's readiness or place in behaviours_
  std::vector<Behaviour*> pending_starts_;
  std::vector<SequenceEntry> sequences_;
  std::vector<ScheduleEntry> schedules_;
  bool some_dead_ = false;  // some sequence or schedule entry is marked dead, not yet dropped
  std::vector<std::unique_ptr<std::function<void()>>> spare_fns_;  // boxes of ended schedules, reused
  struct DestroyRequest {
    ObjectId id;
    double due;
  };
  std::vector<DestroyRequest> destroy_queue_;
  // Scratch that keeps its room, so that a steady frame allocates nothing. The snapshot stacks
  // are shared by nested calls: each pushes its entries on top and pops them when done.
  std::vector<DestroyRequest> due_;
  std::vector<Behaviour*> starting_;
  std::vector<Object*> walk_;
  std::vector<Component*> component_snapshots_;
  std::vector<Object*> object_snapshots_;
  std::vector<Object*> went_on_, went_off_;
  // Recycled copies, by the template object they were copied from (docs/engine.md).
  struct Pool {
    std::vector<Parked> trees;  // [0, full) hold kept copies; the rest are empty, keeping their room
    size_t full = 0;
  };
  std::unordered_map<const Object*, Pool> parked_;
  Parked* parking_ = nullptr;        // the tree destroy_now is filling, if any
  std::uint64_t recycled_ = 0;
  std::string index_key_;  // keep_copies' scratch
  // A reload's objects, released and out of every list, are freed a few at each end of frame
  // after it rather than all in the reload's frame (docs/engine.md).
  static constexpr size_t kReleasedPerFrame = 32;
  bool clearing_ = false;
  std::vector<std::unique_ptr<Object>> released_;
  size_t released_freed_ = 0;
};

}  // namespace bb
