/*
 * Keeps an object's place in the hierarchy and its local transform, and works out world values by
 * walking up the parents on each call, so moving a parent needs no update of its children. Changes
 * of name, tag, activity, parent and components are stored first and then reported to the scene.
 * Operations called by name are passed to the object's behaviours.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/scene.h"

namespace bb {

Object::Object(Scene& scene, ObjectId id, std::string name)
    : scene_(&scene), id_(id), name_(std::move(name)) {}

Object::~Object() = default;

void Object::set_name(std::string name) {
  if (name == name_) return;
  // The old name is kept because the scene is told after the change and is given both.
  std::string old = std::move(name_);
  name_ = std::move(name);
  scene_->on_renamed(*this, old);
}

void Object::set_tag(std::string tag) {
  // Done before the comparison, so clearing the tag of an untagged object reports nothing.
  if (tag.empty()) tag = "Untagged";
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  scene_->on_retagged(*this, old);
}

void Object::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  scene_->refresh_activity(*this);
}

Object* Object::child(std::string_view name) const {
  for (Object* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

Object& Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

int Object::sibling_index() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

// A null parent detaches the object. With keep_world false the local values stay, so the object
// takes its place relative to the new parent.
void Object::set_parent(Object* parent, bool keep_world) {
  if (parent == parent_) return;
  // Refuse cycles: an object cannot go under itself or its own descendant.
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) return;
  if (parent && &parent->scene() != scene_) return;
  // The world pose must be read before parent_ changes, since these three calls derive it from the
  // current parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossy_scale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    Vec3 ps = parent_scale();
    // A parent scale of 0 on an axis cannot be divided out, so that axis takes the world scale as
    // its local one.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    local_scale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  scene_->refresh_activity(*this);
}

Vec3 Object::parent_position() const { return parent_ ? parent_->position() : Vec3{}; }
Quat Object::parent_rotation() const { return parent_ ? parent_->rotation() : Quat{}; }
Vec3 Object::parent_scale() const { return parent_ ? parent_->lossy_scale() : Vec3::one(); }

Vec3 Object::position() const {
  if (!parent_) return local_position_;
  return parent_->transform_point(local_position_);
}

void Object::set_position(Vec3 world) {
  local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
}

Quat Object::rotation() const {
  return parent_ ? (parent_->rotation() * local_rotation_).normalized() : local_rotation_;
}

void Object::set_rotation(Quat world) {
  world = world.normalized();
  local_rotation_ = parent_ ? (parent_->rotation().conjugate() * world).normalized() : world;
}

// Turns about the object's own axes, since `by` multiplies on the right. Under a parent it takes
// the same steps as set_rotation(rotation() * by), but reads the parent's rotation once.
void Object::turn(Quat by) {
  if (!parent_) {
    local_rotation_ = (local_rotation_ * by).normalized();
    return;
  }
  const Quat p = parent_->rotation();
  const Quat world = ((p * local_rotation_).normalized() * by).normalized();
  local_rotation_ = (p.conjugate() * world).normalized();
}

Vec3 Object::lossy_scale() const {
  return parent_ ? bb::scale(parent_->lossy_scale(), local_scale_) : local_scale_;
}

Vec3 Object::transform_point(Vec3 local) const {
  return position() + rotation() * bb::scale(lossy_scale(), local);
}

// Undoes transform_point in reverse order: position, rotation, then scale. With no rotation,
// position x 10 and scale 2, world x 14 gives 2. An axis of scale 0 gives 0.
Vec3 Object::inverse_transform_point(Vec3 world) const {
  Vec3 d = rotation().conjugate() * (world - position());
  Vec3 s = lossy_scale();
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void Object::add_component(std::unique_ptr<Component> c) {
  c->owner_ = this;
  // The reference is taken before the move empties c.
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_->on_component_added(*this, ref);
}

// Only the first behaviour offering the operation runs it. True means one was found, even if it
// stopped or threw a std::exception part of the way.
bool Object::call(std::string_view operation, std::optional<int> arg) {
  for (const auto& c : components_) {
    if (!c->is_behaviour()) continue;
    auto* b = static_cast<Behaviour*>(c.get());
    Operations ops;
    b->offer(ops);
    if (ops.has(operation)) {
      try {
        ops.invoke(operation, arg);
      } catch (const HandlerStop&) {
        // A missing object stops the operation at that step.
      } catch (const std::exception& e) {
        scene_->engine().report_error(std::string("error in operation ") + std::string(operation) + ": " + e.what());
      }
      return true;
    }
  }
  return false;
}

}  // namespace bb
