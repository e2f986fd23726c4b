#include "engine/core/scene.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/frame_trace.h"

namespace bb {

Scene::Scene(Engine& engine, bool live) : engine_(&engine), live_(live) {
  // Room up front for the end of frame's list of what is due, so a burst of destructions does not
  // grow it mid-run.
  due_.reserve(64);
  // And for the objects of a busy live scene: the slot table and its free list, which otherwise
  // grow the first time a run has more objects alive than ever before.
  if (live_) {
    slots_.reserve(4096);
    free_slots_.reserve(4096);
    pending_starts_.reserve(1024);
    starting_.reserve(1024);
    destroy_queue_.reserve(256);  // delayed destroys: a track with robots queues dozens at once
    spare_fns_.reserve(128);      // and the boxes kept from the schedules it ends
  }
}

Scene::~Scene() {
  free_released(released_.size());
  for (auto& s : sequences_)
    if (s.handle) s.handle.destroy();
  sequences_.clear();
  for (Object* o : ordered_)
    if (o && !o->parent_) {
      // Components are released before objects so platform systems see every detach.
      std::vector<Object*> stack{o};
      while (!stack.empty()) {
        Object* cur = stack.back();
        stack.pop_back();
        if (cur->born_)
          for (auto& c : cur->components_)
            if (c->attached_) {
              c->attached_ = false;
              c->on_detach();
            }
        for (Object* ch : cur->children_) stack.push_back(ch);
      }
    }
}

namespace {
Behaviour* as_behaviour(Component* c) { return c->is_behaviour() ? static_cast<Behaviour*>(c) : nullptr; }
}  // namespace

double Scene::now() const { return engine_->time().game_time; }

// Called from inside a catch block: sorts the exception in flight.
void Scene::handler_failed(Behaviour& b, const char* handler) {
  try {
    throw;
  } catch (const HandlerStop&) {
    // A needed object is missing: the handler stops at that step.
  } catch (const std::exception& e) {
    engine_->report_error(std::string("error in ") + typeid(b).name() + "::" + handler + " on \"" +
                          b.object().name() + "\": " + e.what());
  } catch (...) {
    engine_->report_error(std::string("error in ") + typeid(b).name() + "::" + handler);
  }
}

template <class Fn>
void Scene::guarded(Behaviour& b, const char* handler, Fn&& fn) {
  const Behaviour* outer = frame_trace::now.behaviour;
  frame_trace::now.behaviour = &b;
  try {
    fn();
  } catch (...) {
    handler_failed(b, handler);
  }
  frame_trace::now.behaviour = outer;
}

// --- objects -----------------------------------------------------------------

uint32_t Scene::take_slot() {
  uint32_t index;
  if (!free_slots_.empty()) {
    index = free_slots_.back();
    free_slots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  return index;
}

Object* Scene::create(std::string name, Object* parent) {
  const uint32_t index = take_slot();
  Slot& slot = slots_[index];
  slot.object.reset(new Object(*this, ObjectId{index, slot.generation}, std::move(name)));
  Object* o = slot.object.get();
  o->order_ = next_order_++;
  // Outside a build, objects made in the live scene are alive at once (components attach as added).
  o->born_ = live_ && !building_;
  o->ordered_at_ = ordered_.size();
  ordered_.push_back(o);
  ++live_count_;
  index_add(by_name_, o->name_, o);
  if (parent && &parent->scene() == this) {
    o->parent_ = parent;
    parent->children_.push_back(o);
    o->active_ = parent->active_ && o->active_self_;
  }
  return o;
}

Object* Scene::get(ObjectId id) const {
  if (id.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.index];
  if (s.generation != id.generation || !s.object) return nullptr;
  return s.object.get();
}

std::vector<Object*> Scene::find_all_by_tag(std::string_view tag) const {
  std::vector<Object*> out;
  if (tag == "Untagged") {
    // The default tag is not indexed; it is rare to search for it.
    for (Object* o : ordered_)
      if (o && o->active_ && !o->destroyed_ && o->tag_ == tag) out.push_back(o);
    return out;
  }
  const Index::value_type* const* hit = recent_tags_.get(tag);
  const Index::value_type* tagged = hit ? *hit : look_up_tag(tag);
  if (!tagged) return out;
  for (Object* o : tagged->second)
    if (o->active_ && !o->destroyed_) out.push_back(o);
  return out;
}

const Scene::Index::value_type* Scene::look_up_tag(std::string_view tag) const {
  auto it = by_tag_.find(tag);
  const Index::value_type* tagged = it == by_tag_.end() ? nullptr : &*it;
  recent_tags_.put(tag, tagged);
  return tagged;
}

const Scene::Index::value_type* Scene::look_up_name(std::string_view name) const {
  auto it = by_name_.find(name);
  const Index::value_type* named = it == by_name_.end() ? nullptr : &*it;
  recent_names_.put(name, named);
  return named;
}

Scene::Index::iterator Scene::index_entry(Index& index, const std::string& key) {
  auto it = index.find(key);
  if (it != index.end()) return it;
  // "No object of that name (or tag)" may be wrong now.
  auto missing = [](const Index::value_type* entry) { return entry == nullptr; };
  (&index == &by_name_ ? recent_names_ : recent_tags_).forget_if(missing);
  return index.emplace(key, std::vector<Object*>{}).first;
}

void Scene::index_add(Index& index, const std::string& key, Object* o) {
  auto it = index_entry(index, key);
  // Buckets stay in creation order so that lookups are deterministic.
  auto& v = it->second;
  // Room for a busy stretch ahead: a bucket seldom has to grow again later in a run.
  if (v.size() == v.capacity()) v.reserve(std::max<size_t>(32, v.capacity() * 2));
  auto pos = std::upper_bound(v.begin(), v.end(), o,
                              [](const Object* a, const Object* b) { return a->order_ < b->order_; });
  v.insert(pos, o);
}

void Scene::index_reserve(Index& index, const std::string& key, size_t more) {
  auto it = index_entry(index, key);
  // Twice the room asked for: a busy stretch may hold more copies at once than any before it.
  it->second.reserve(2 * (it->second.size() + more));
}

void Scene::index_remove(Index& index, const std::string& key, Object* o) {
  auto it = index.find(key);
  if (it == index.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), o), v.end());
  // An emptied bucket stays (with its room): the same names come back with every spawned piece.
}

void Scene::on_renamed(Object& o, const std::string& old_name) {
  index_remove(by_name_, old_name, &o);
  index_add(by_name_, o.name_, &o);
}

void Scene::on_retagged(Object& o, const std::string& old_tag) {
  if (old_tag != "Untagged") index_remove(by_tag_, old_tag, &o);
  if (o.tag_ != "Untagged") index_add(by_tag_, o.tag_, &o);
}

// --- copies -------------------------------------------------------------------

Object* Scene::clone_tree(const Object& original, Object* parent, bool is_root) {
  Object* o = create(is_root ? original.name_ + "(Clone)" : original.name_, nullptr);
  o->born_ = false;  // brought to life once the whole tree exists
  o->active_self_ = original.active_self_;
  o->set_tag(original.tag_);
  o->local_position_ = original.local_position_;
  o->local_rotation_ = original.local_rotation_;
  o->local_scale_ = original.local_scale_;
  if (!original.scene().live_) {
    o->original_ = &original;
    o->copy_root_ = is_root;
  }
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  }
  o->active_ = (parent ? parent->active_ : true) && o->active_self_;
  for (const auto& c : original.components_) {
    auto copy = c->clone();
    copy->owner_ = o;
    o->components_.push_back(std::move(copy));
  }
  for (const Object* ch : original.children_) clone_tree(*ch, o, false);
  return o;
}

Object* Scene::instantiate(const Object& original, std::optional<Vec3> position,
                           std::optional<Quat> rotation, Object* parent) {
  Vec3 pos = position.value_or(original.position());
  Quat rot = rotation.value_or(original.rotation());
  bool was_building = building_;
  building_ = true;  // no handlers while the tree is assembled
  Object* root = live_ && !original.scene().live_ ? reuse_parked(original) : nullptr;
  if (!root) root = clone_tree(original, nullptr, true);
  if (parent && &parent->scene() == this) {
    root->parent_ = parent;
    parent->children_.push_back(root);
  }
  root->set_position(pos);
  root->set_rotation(rot);
  // Recompute activity down the tree now that the parent is known.
  const size_t base = walk_.size();
  walk_.push_back(root);
  while (walk_.size() > base) {
    Object* cur = walk_.back();
    walk_.pop_back();
    cur->active_ = (cur->parent_ ? cur->parent_->active_ : true) && cur->active_self_;
    for (Object* ch : cur->children_) walk_.push_back(ch);
  }
  building_ = was_building;
  if (live_ && !building_) bring_to_life(*root);
  return root;
}

// --- recycled copies ----------------------------------------------------------------

// Still the template's shape: the same components (by type) and children, each a copy of the
// template's child in the same place.
bool Scene::same_shape(const Object& copy, const Object& original) {
  if (copy.original_ != &original || copy.components_.size() != original.components_.size() ||
      copy.children_.size() != original.children_.size())
    return false;
  for (size_t i = 0; i < copy.components_.size(); ++i)
    if (typeid(*copy.components_[i]) != typeid(*original.components_[i])) return false;
  for (size_t i = 0; i < copy.children_.size(); ++i)
    if (!same_shape(*copy.children_[i], *original.children_[i])) return false;
  return true;
}

bool Scene::fits(const Parked& tree, size_t& at, const Object& original) {
  if (at >= tree.nodes.size() || !tree.nodes[at]) return false;
  const Object& o = *tree.nodes[at++];
  if (o.original_ != &original || o.components_.size() != original.components_.size()) return false;
  for (size_t i = 0; i < o.components_.size(); ++i)
    if (typeid(*o.components_[i]) != typeid(*original.components_[i])) return false;
  for (const Object* ch : original.children_)
    if (!fits(tree, at, *ch)) return false;
  return true;
}

// Before destroy_now: numbers the tree depth first and readies `tree` for its objects, when the
// tree is a whole copy of a template that still has the template's shape and there is room.
bool Scene::park_tree(Object& root, Parked& tree) {
  if (!live_ || !root.copy_root_ || !root.original_ || !same_shape(root, *root.original_)) return false;
  Pool& pool = parked_[root.original_];
  if (pool.full >= kParkedPerTemplate) return false;
  size_t count = 0;
  const size_t base = walk_.size();
  walk_.push_back(&root);
  while (walk_.size() > base) {
    Object* cur = walk_.back();
    walk_.pop_back();
    cur->park_index_ = static_cast<int>(count++);
    for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) walk_.push_back(*it);
  }
  if (pool.full < pool.trees.size()) tree = std::move(pool.trees[pool.full]);  // an empty one with room
  tree.nodes.resize(count);
  return true;
}

Object* Scene::reuse_parked(const Object& original) {
  auto it = parked_.find(&original);
  if (it == parked_.end() || it->second.full == 0) return nullptr;
  Pool& pool = it->second;
  Parked& tree = pool.trees[--pool.full];
  size_t at = 0;
  Object* root = nullptr;
  if (fits(tree, at, original) && at == tree.nodes.size()) {
    at = 0;
    root = revive(tree, at, original, nullptr, true);  // no handler runs meanwhile
    ++recycled_;
  }
  tree.nodes.clear();  // a tree that no longer fits its template is dropped here
  return root;
}

void Scene::keep_copies(const Object& original, size_t count) {
  if (!live_ || original.scene().live_) return;
  Pool& pool = parked_[&original];
  pool.trees.reserve(kParkedPerTemplate);
  count = std::min(count, kParkedPerTemplate);
  if (pool.full >= count) return;
  // Room in the name and tag indexes for twice that many copies alive at once, besides what is
  // there (a busy moment has more copies alive than are kept).
  const size_t base = walk_.size();
  walk_.push_back(const_cast<Object*>(&original));
  std::string& key = index_key_;
  while (walk_.size() > base) {
    const Object* cur = walk_.back();
    walk_.pop_back();
    key.assign(cur->name_);
    if (cur == &original) key.append("(Clone)");
    index_reserve(by_name_, key, 2 * count);
    if (cur->tag_ != "Untagged") index_reserve(by_tag_, cur->tag_, 2 * count);
    for (Object* ch : cur->children_) walk_.push_back(ch);
  }
  while (pool.full < count) {
    const bool was_building = building_;
    building_ = true;  // never brought to life: destroyed as soon as made, and kept
    Object* copy = clone_tree(original, nullptr, true);
    building_ = was_building;
    const size_t before = pool.full;
    destroy_now(*copy);
    if (pool.full == before) break;
  }
}

// Makes a kept object a new copy of `original`, exactly as clone_tree would have made it.
Object* Scene::revive(Parked& tree, size_t& at, const Object& original, Object* parent, bool is_root) {
  std::unique_ptr<Object>& node = tree.nodes[at++];
  Object* o = node.get();
  const uint32_t index = take_slot();
  Slot& slot = slots_[index];
  slot.object = std::move(node);
  o->id_ = ObjectId{index, slot.generation};
  o->order_ = next_order_++;
  o->born_ = false;  // brought to life once the whole tree exists
  o->destroyed_ = false;
  o->keep_ = false;
  o->park_index_ = -1;
  o->name_.assign(original.name_);
  if (is_root) o->name_.append("(Clone)");
  o->ordered_at_ = ordered_.size();
  ordered_.push_back(o);
  ++live_count_;
  index_add(by_name_, o->name_, o);
  o->tag_.assign(original.tag_);
  if (o->tag_ != "Untagged") index_add(by_tag_, o->tag_, o);
  o->active_self_ = original.active_self_;
  o->local_position_ = original.local_position_;
  o->local_rotation_ = original.local_rotation_;
  o->local_scale_ = original.local_scale_;
  o->step_motion_ = {};
  o->original_ = &original;
  o->copy_root_ = is_root;
  o->parent_ = parent;
  o->children_.clear();
  if (parent) parent->children_.push_back(o);
  o->active_ = (parent ? parent->active_ : true) && o->active_self_;
  for (size_t i = 0; i < o->components_.size(); ++i) {
    std::unique_ptr<Component>& c = o->components_[i];
    const Component& from = *original.components_[i];
    if (!c->become_copy_of(from)) c = from.clone();
    c->owner_ = o;
  }
  for (const Object* ch : original.children_) revive(tree, at, *ch, o, false);
  return o;
}

void Scene::attach_all(Object& o) {
  if (!o.born_) {
    o.born_ = true;
    for (auto& c : o.components_) {
      if (auto* b = as_behaviour(c.get())) {
        b->list_index_ = behaviours_.size();
        behaviours_.push_back(b);
        ++ready_changes_;
      }
      c->attached_ = true;
      c->on_attach();
    }
  }
  for (Object* ch : o.children_) attach_all(*ch);
}

void Scene::bring_to_life(Object& root) {
  attach_all(root);
  activate_handlers(root);
}

// Runs creation and enable handlers for every active object of the subtree, parents first.
void Scene::activate_handlers(Object& o) {
  if (!o.active_ || o.destroyed_) return;
  // Take a snapshot: handlers may add components or children. Nested calls stack theirs on top.
  const size_t base = component_snapshots_.size();
  for (auto& c : o.components_) component_snapshots_.push_back(c.get());
  const size_t end = component_snapshots_.size();
  for (size_t i = base; i < end; ++i) {
    Component* c = component_snapshots_[i];
    if (!o.active_) break;
    if (auto* b = as_behaviour(c)) {
      if (!b->created_) {
        b->created_ = true;
        guarded(*b, "on_create", [b] { b->on_create(); });
      }
      if (b->enabled_ && o.active_) {
        guarded(*b, "on_enable", [b] { b->on_enable(); });
        queue_start(*b);
      }
    }
    notify_activity(*c);
  }
  component_snapshots_.resize(base);
  const size_t kids = object_snapshots_.size();
  object_snapshots_.insert(object_snapshots_.end(), o.children_.begin(), o.children_.end());
  const size_t kids_end = object_snapshots_.size();
  for (size_t i = kids; i < kids_end; ++i) activate_handlers(*object_snapshots_[i]);
  object_snapshots_.resize(kids);
}

void Scene::deactivate_handlers(Object& o) {
  end_sequences_of(o.id_);
  for (auto& s : schedules_)
    if (s.object == o.id_) s.dead = some_dead_ = true;
  for (auto& c : o.components_) {
    if (auto* b = as_behaviour(c.get()))
      if (b->created_ && b->enabled_) guarded(*b, "on_disable", [b] { b->on_disable(); });
    notify_activity(*c);
  }
}

void Scene::notify_activity(Component& c) {
  if (!c.attached_) return;
  bool now_active = c.active_and_enabled();
  if (now_active == c.was_active_) return;
  c.was_active_ = now_active;
  c.on_activity_changed(now_active);
}

void Scene::update_ready(Behaviour& b) {
  const bool ready = b.enabled_ && b.started_ && !b.asleep_ && b.owner_->active_ && !b.owner_->destroyed_;
  if (ready != b.ready_) ++ready_changes_;
  b.ready_ = ready;
}

void Scene::set_asleep(Behaviour& b, bool asleep) {
  if (b.asleep_ == asleep) return;
  b.asleep_ = asleep;
  if (b.owner_) b.owner_->scene().update_ready(b);
}

void Scene::update_ready_all(Object& o) {
  for (auto& c : o.components_)
    if (auto* b = as_behaviour(c.get())) update_ready(*b);
}

void Scene::queue_start(Behaviour& b) {
  if (b.started_ || b.start_queued_) return;
  b.start_queued_ = true;
  pending_starts_.push_back(&b);
}

void Scene::refresh_activity(Object& root) {
  // Recompute the cached activity down the subtree and remember what changed. Handlers run
  // below may come back here: each call keeps its entries above the ones it found.
  const size_t on_base = went_on_.size(), off_base = went_off_.size();
  const size_t walk_base = walk_.size();
  walk_.push_back(&root);
  while (walk_.size() > walk_base) {
    Object* cur = walk_.back();
    walk_.pop_back();
    bool a = (cur->parent_ ? cur->parent_->active_ : true) && cur->active_self_;
    if (a != cur->active_) {
      cur->active_ = a;
      (a ? went_on_ : went_off_).push_back(cur);
    }
    for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) walk_.push_back(*it);
  }
  const size_t on_end = went_on_.size(), off_end = went_off_.size();
  if (on_end > on_base) ++arrivals_;
  for (size_t i = on_base; i < on_end; ++i) update_ready_all(*went_on_[i]);
  for (size_t i = off_base; i < off_end; ++i) update_ready_all(*went_off_[i]);
  if (live_ && !building_) {
    for (size_t i = off_base; i < off_end; ++i) {
      Object* o = went_off_[i];
      if (o->born_ && !o->destroyed_) deactivate_handlers(*o);
    }
    for (size_t i = on_base; i < on_end; ++i) {
      Object* o = went_on_[i];
      if (!o->born_ || o->destroyed_ || !o->active_) continue;
      const size_t base = component_snapshots_.size();
      for (auto& c : o->components_) component_snapshots_.push_back(c.get());
      const size_t end = component_snapshots_.size();
      for (size_t k = base; k < end; ++k) {
        Component* c = component_snapshots_[k];
        if (!o->active_) break;
        if (auto* b = as_behaviour(c)) {
          if (!b->created_) {
            b->created_ = true;
            guarded(*b, "on_create", [b] { b->on_create(); });
          }
          if (b->enabled_ && o->active_) {
            guarded(*b, "on_enable", [b] { b->on_enable(); });
            queue_start(*b);
          }
        }
        notify_activity(*c);
      }
      component_snapshots_.resize(base);
    }
  }
  went_on_.resize(on_base);
  went_off_.resize(off_base);
}

void Scene::on_component_added(Object& o, Component& c) {
  ++arrivals_;
  if (!live_ || building_ || !o.born_) return;
  if (auto* b = as_behaviour(&c)) {
    b->list_index_ = behaviours_.size();
    behaviours_.push_back(b);
    ++ready_changes_;
  }
  c.attached_ = true;
  c.on_attach();
  if (auto* b = as_behaviour(&c); b && o.active_) {
    b->created_ = true;
    guarded(*b, "on_create", [b] { b->on_create(); });
    if (b->enabled_ && o.active_) {
      guarded(*b, "on_enable", [b] { b->on_enable(); });
      queue_start(*b);
    }
  }
  notify_activity(c);
}

void Scene::on_enabled_changed(Component& c) {
  if (auto* b = as_behaviour(&c)) update_ready(*b);
  if (!c.attached_ || !live_ || building_) return;
  Object& o = c.object();
  if (auto* b = as_behaviour(&c); b && o.active_ && b->created_) {
    if (b->enabled_) {
      guarded(*b, "on_enable", [b] { b->on_enable(); });
      queue_start(*b);
    } else {
      guarded(*b, "on_disable", [b] { b->on_disable(); });
    }
  }
  notify_activity(c);
}

// --- destruction -------------------------------------------------------------

void Scene::destroy(Object& object, float delay) {
  if (&object.scene() != this) return;
  destroy_queue_.push_back({object.id_, now() + std::max(0.0f, delay)});
}

void Scene::keep_across_reloads(Object& object) {
  if (object.parent_) object.set_parent(nullptr, true);
  object.keep_ = true;
}

void Scene::end_sequences_of(ObjectId id) {
  for (auto& s : sequences_)
    if (s.object == id) s.dead = some_dead_ = true;
}

void Scene::destroy_now(Object& o) {
  // A whole copy of a template is kept for the next copy of it (docs/engine.md). The tree goes
  // into the pool only once all of it is destroyed: handlers run meanwhile may make copies.
  Parked* outer = parking_;
  Parked tree;
  const Object* original = o.original_;
  const bool park = park_tree(o, tree);
  parking_ = park ? &tree : nullptr;
  destroy_subtree(o);
  parking_ = outer;
  if (!park) return;
  bool whole = true;
  for (const auto& n : tree.nodes) whole = whole && n != nullptr;
  if (!whole) tree.nodes.clear();
  Pool& pool = parked_[original];
  // Into the first empty place (one taken by a copy made meanwhile, or the one it came from).
  if (pool.full < pool.trees.size()) pool.trees[pool.full] = std::move(tree);
  else pool.trees.push_back(std::move(tree));
  if (whole) ++pool.full;
}

void Scene::destroy_subtree(Object& o) {
  // Children first, so that every object of the subtree is released exactly once.
  const size_t kids = object_snapshots_.size();
  object_snapshots_.insert(object_snapshots_.end(), o.children_.begin(), o.children_.end());
  const size_t kids_end = object_snapshots_.size();
  for (size_t i = kids; i < kids_end; ++i) destroy_subtree(*object_snapshots_[i]);
  object_snapshots_.resize(kids);
  if (o.born_ && live_ && o.active_) {
    for (auto& c : o.components_)
      if (auto* b = as_behaviour(c.get()); b && b->created_ && b->enabled_)
        guarded(*b, "on_disable", [b] { b->on_disable(); });
  }
  release_object(o);
}

// Frees an object: its sequences' frames first (they may refer to its behaviours), then its
// components, then its slot.
void Scene::release_object(Object& o) {
  o.destroyed_ = true;
  for (auto& s : sequences_)
    if (s.object == o.id_ && s.handle) {
      s.handle.destroy();
      s.handle = {};
      s.dead = some_dead_ = true;
    }
  for (auto& s : schedules_)
    if (s.object == o.id_) s.dead = some_dead_ = true;
  for (auto& c : o.components_) {
    if (c->attached_) {
      c->attached_ = false;
      c->on_detach();
    }
    if (auto* b = as_behaviour(c.get())) {
      if (b->ready_) ++ready_changes_;
      b->ready_ = false;
      if (b->list_index_ < behaviours_.size() && behaviours_[b->list_index_] == b) {
        behaviours_[b->list_index_] = nullptr;
        behaviours_dirty_ = true;
      }
      if (b->start_queued_) {
        std::replace(pending_starts_.begin(), pending_starts_.end(), b, static_cast<Behaviour*>(nullptr));
        std::replace(starting_.begin(), starting_.end(), b, static_cast<Behaviour*>(nullptr));
      }
    }
  }
  if (o.parent_) {
    auto& sib = o.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
    o.parent_ = nullptr;
  }
  for (Object* ch : o.children_) ch->parent_ = nullptr;
  // A reload empties the indexes at once afterwards and puts back what is left (clear_for_reload).
  if (!clearing_) {
    index_remove(by_name_, o.name_, &o);
    if (o.tag_ != "Untagged") index_remove(by_tag_, o.tag_, &o);
  }
  // Its place is known, so clearing a whole scene is not a search of the list per object.
  if (o.ordered_at_ < ordered_.size() && ordered_[o.ordered_at_] == &o) ordered_[o.ordered_at_] = nullptr;
  else std::replace(ordered_.begin(), ordered_.end(), &o, static_cast<Object*>(nullptr));
  ordered_dirty_ = true;
  --live_count_;
  Slot& slot = slots_[o.id_.index];
  ++slot.generation;
  free_slots_.push_back(o.id_.index);
  if (parking_ && o.park_index_ >= 0 && static_cast<size_t>(o.park_index_) < parking_->nodes.size()) {
    o.children_.clear();
    parking_->nodes[static_cast<size_t>(o.park_index_)] = std::move(slot.object);
  } else if (clearing_) {
    released_.push_back(std::move(slot.object));  // freed over the next frames (free_released)
  } else {
    slot.object.reset();
  }
}

void Scene::free_released(size_t most) {
  const size_t n = std::min(most, released_.size() - released_freed_);
  for (size_t i = 0; i < n; ++i) released_[released_freed_++].reset();
  if (released_freed_ == released_.size()) {
    released_.clear();  // keeps its room for the next reload
    released_freed_ = 0;
  }
}

void Scene::end_of_frame(double t) {
  free_released(kReleasedPerFrame);
  // Destroy what is due (requests made by the handlers run here wait for the next frame).
  if (!destroy_queue_.empty()) {
    // Split into what is due (kept aside) and what waits, in place and in order.
    due_.clear();
    size_t kept = 0;
    for (const auto& r : destroy_queue_) {
      if (r.due <= t) due_.push_back(r);
      else destroy_queue_[kept++] = r;
    }
    destroy_queue_.resize(kept);
    for (const auto& r : due_)
      if (Object* o = get(r.id)) destroy_now(*o);
  }
  tidy_lists();
}

void Scene::tidy_lists() {
  // Drop finished sequences and cancelled schedules, when some are marked (a coroutine frame
  // destroyed here may end others: they mark the scene again and go at the next tidy).
  if (some_dead_) {
    some_dead_ = false;
    std::erase_if(sequences_, [](SequenceEntry& s) {
      if (!s.dead) return false;
      if (s.handle) s.handle.destroy();
      return true;
    });
    std::erase_if(schedules_, [this](ScheduleEntry& s) {
      if (!s.dead) return false;
      // The function's box is kept for the next schedule: a piece made every second that
      // schedules something allocates nothing once the first few have come and gone.
      if (s.fn) *s.fn = nullptr, spare_fns_.push_back(std::move(s.fn));
      return true;
    });
  }
  if (behaviours_dirty_) {
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->list_index_ = i;
    behaviours_dirty_ = false;
    ++ready_changes_;
  }
  if (ordered_dirty_) {
    std::erase(ordered_, nullptr);
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->ordered_at_ = i;
    ordered_dirty_ = false;
  }
}

void Scene::clear_for_reload() {
  // What the reload before this one left to free goes first, so that only one scene waits.
  free_released(released_.size());
  // Everything not kept goes at once; kept objects carry on untouched.
  std::vector<Object*>& roots = walk_;
  const size_t base = roots.size();
  for (Object* o : ordered_)
    if (o && !o->parent_ && !o->keep_) roots.push_back(o);
  clearing_ = true;
  for (size_t i = base; i < roots.size(); ++i) destroy_now(*roots[i]);
  clearing_ = false;
  roots.resize(base);
  // The indexes are emptied (their entries and room stay) and get back what is left: the kept
  // objects and anything made during the clear, in creation order.
  for (auto& entry : by_name_) entry.second.clear();
  for (auto& entry : by_tag_) entry.second.clear();
  for (Object* o : ordered_)
    if (o && !o->destroyed_) {
      index_add(by_name_, o->name_, o);
      if (o->tag_ != "Untagged") index_add(by_tag_, o->tag_, o);
    }
  destroy_queue_.erase(std::remove_if(destroy_queue_.begin(), destroy_queue_.end(),
                                      [this](const DestroyRequest& r) { return get(r.id) == nullptr; }),
                       destroy_queue_.end());
  tidy_lists();
}

// --- loading and passes ----------------------------------------------------------

void Scene::begin_build() {
  building_ = true;
  build_from_order_ = next_order_;
}

void Scene::end_build() {
  building_ = false;
  if (!live_) return;
  std::vector<Object*> fresh;
  for (Object* o : ordered_)
    if (o && o->order_ >= build_from_order_ && !o->born_) fresh.push_back(o);
  for (Object* o : fresh) {
    if (o->born_) continue;
    Object* top = o;
    while (top->parent_ && !top->parent_->born_) top = top->parent_;
    attach_all(*top);
  }
  // Every creation handler of the scene, then (in run_pending_starts) every scene-start handler.
  for (Object* o : fresh)
    if (!o->parent_ || o->parent_->order_ < build_from_order_) activate_handlers(*o);
}

void Scene::run_pending_starts() {
  if (pending_starts_.empty()) return;
  // The batch and the list trade places, so both keep their room.
  std::vector<Behaviour*>& batch = starting_;
  if (!batch.empty()) return;  // a start handler got here through a load: the outer call goes on
  batch.swap(pending_starts_);
  for (Behaviour* b : batch) {
    if (!b) continue;
    b->start_queued_ = false;
    if (b->started_ || !b->enabled_ || !b->object().active_ || b->object().destroyed_) continue;
    b->started_ = true;
    update_ready(*b);
    guarded(*b, "on_start", [b] { b->on_start(); });
  }
  batch.clear();
}

// The step and frame passes. The handler is a template argument, so each pass compiles to a
// plain virtual call in a tight loop; the try is written out here (not through guarded) for the
// same reason.
// Most frames change no behaviour's readiness, so a pass walks the list of those it ran last
// time instead of every behaviour of the scene. When a handler changes readiness (an object made,
// shown, hidden or destroyed), the rest of the pass walks every behaviour after it, as a pass
// always did: who runs, and in what order, is the same either way.
template <void (Behaviour::*Handler)(), bool Behaviour::*Empty>
void Scene::dispatch(const char* name, PassList& pass) {
  const size_t n = behaviours_.size();
  if (pass.listed_at != ready_changes_) {
    pass.runs.clear();
    pass.runs.reserve(behaviours_.capacity());
    for (size_t i = 0; i < n; ++i)
      if (const Behaviour* b = behaviours_[i]; b && b->ready_ && !(b->*Empty))
        pass.runs.push_back(static_cast<uint32_t>(i));
    pass.listed_at = ready_changes_;
  }
  auto run = [&](Behaviour* b) {
    frame_trace::now.behaviour = b;
    try {
      (b->*Handler)();
    } catch (...) {
      handler_failed(*b, name);
    }
  };
  // Until a handler changes some readiness, every listed behaviour is still ready (a change
  // would have been counted), so the list needs no second look.
  const uint64_t listed = pass.listed_at;
  for (size_t k = 0; k < pass.runs.size(); ++k) {
    const size_t i = pass.runs[k];
    run(behaviours_[i]);
    if (ready_changes_ == listed) continue;
    for (size_t j = i + 1; j < n; ++j)
      if (Behaviour* b = behaviours_[j]; b && b->ready_ && !(b->*Empty)) run(b);
    break;
  }
  frame_trace::now.behaviour = nullptr;
}

void Scene::dispatch_step() { dispatch<&Behaviour::on_step, &Behaviour::no_step_>("on_step", step_pass_); }

void Scene::dispatch_frame() { dispatch<&Behaviour::on_frame, &Behaviour::no_frame_>("on_frame", frame_pass_); }

void Scene::deliver_contact(Object& self, const Contact& contact, bool trigger) {
  if (!self.active_ || self.destroyed_ || !self.born_) return;
  const size_t base = component_snapshots_.size();
  for (auto& c : self.components_)
    if (auto* b = as_behaviour(c.get()); b && b->created_) component_snapshots_.push_back(b);
  const size_t end = component_snapshots_.size();
  for (size_t i = base; i < end; ++i) {
    auto* b = static_cast<Behaviour*>(component_snapshots_[i]);
    if (trigger)
      guarded(*b, "on_trigger", [b, &contact] { b->on_trigger(contact); });
    else
      guarded(*b, "on_contact", [b, &contact] { b->on_contact(contact); });
  }
  component_snapshots_.resize(base);
}

void Scene::deliver_pointer_down(Object& self) {
  if (!self.active_ || self.destroyed_ || !self.born_) return;
  const size_t base = component_snapshots_.size();
  for (auto& c : self.components_)
    if (auto* b = as_behaviour(c.get()); b && b->created_ && b->enabled_) component_snapshots_.push_back(b);
  const size_t end = component_snapshots_.size();
  for (size_t i = base; i < end; ++i) {
    auto* b = static_cast<Behaviour*>(component_snapshots_[i]);
    guarded(*b, "on_pointer_down", [b] { b->on_pointer_down(); });
  }
  component_snapshots_.resize(base);
}

// --- schedules and sequences ------------------------------------------------------

void Scene::start_sequence(Behaviour& b, std::string name, Sequence seq) {
  Sequence::Handle h = seq.release();
  if (!h) return;
  Object& o = b.object();
  if (!live_ || !o.active_ || o.destroyed_) {
    h.destroy();
    return;
  }
  sequences_.push_back({&b, o.id_, std::move(name), h, now(), false});
  resume(sequences_.size() - 1, now());
}

void Scene::resume(size_t index, double t) {
  Sequence::Handle h = sequences_[index].handle;
  Behaviour* owner = sequences_[index].owner;
  frame_trace::now.behaviour = owner;
  h.resume();
  frame_trace::now.behaviour = nullptr;
  // The vector may have grown during the resume: look the entry up again.
  SequenceEntry& e = sequences_[index];
  if (h.done()) {
    e.dead = some_dead_ = true;
    if (auto err = h.promise().error) {
      h.promise().error = nullptr;
      try {
        std::rethrow_exception(err);
      } catch (const HandlerStop&) {
      } catch (const std::exception& ex) {
        engine_->report_error(std::string("error in sequence ") + e.name + " of " + typeid(*owner).name() +
                              ": " + ex.what());
      } catch (...) {
        engine_->report_error(std::string("error in sequence ") + e.name);
      }
    }
    return;
  }
  e.resume_at = t + std::max(0.0f, h.promise().wait_seconds);
}

void Scene::stop_sequences(Behaviour& b, std::string_view name) {
  for (auto& s : sequences_)
    if (s.owner == &b && s.name == name) s.dead = some_dead_ = true;
}

void Scene::tick_sequences(double t) {
  const size_t n = sequences_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceEntry& s = sequences_[i];
    if (s.dead || !s.handle || s.resume_at > t) continue;
    resume(i, t);
  }
}

void Scene::add_schedule(Behaviour& b, std::string name, float first_delay, float period,
                         std::function<void()> fn) {
  Object& o = b.object();
  if (!live_ || !o.active_ || o.destroyed_) return;
  std::unique_ptr<std::function<void()>> box;
  if (!spare_fns_.empty()) {
    box = std::move(spare_fns_.back());
    spare_fns_.pop_back();
    *box = std::move(fn);
  } else {
    box = std::make_unique<std::function<void()>>(std::move(fn));
  }
  schedules_.push_back({&b, o.id_, std::move(name), now() + std::max(0.0f, first_delay), period, std::move(box), false});
}

void Scene::cancel_schedules(Behaviour& b, std::optional<std::string_view> name) {
  for (auto& s : schedules_)
    if (s.owner == &b && (!name || s.name == *name)) s.dead = some_dead_ = true;
}

void Scene::tick_schedules(double t) {
  const size_t n = schedules_.size();
  for (size_t i = 0; i < n; ++i) {
    // Each call may add schedules (and grow the vector): index, never hold a reference.
    int calls = 0;
    while (!schedules_[i].dead && schedules_[i].next_due <= t) {
      Behaviour* owner = schedules_[i].owner;
      float period = schedules_[i].period;
      // A period of 0 or less fires once per tick; long stalls catch up at most 1000 calls.
      schedules_[i].next_due = period > 0 ? schedules_[i].next_due + period : t + 1e-9;
      // The function lives on the heap, so it stays put while the vector grows.
      std::function<void()>* fn = schedules_[i].fn.get();
      guarded(*owner, "schedule", [fn] { (*fn)(); });
      if (++calls >= 1000) {
        schedules_[i].next_due = std::max(schedules_[i].next_due, t);
        break;
      }
    }
  }
}

size_t Scene::running_sequences() const {
  return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(), [](const SequenceEntry& s) { return !s.dead; }));
}

size_t Scene::running_schedules() const {
  return static_cast<size_t>(std::count_if(schedules_.begin(), schedules_.end(), [](const ScheduleEntry& s) { return !s.dead; }));
}

}  // namespace bb
