#pragma once
// Scene objects: a name, one tag, an active flag, a parent and ordered children, a transform
// and components. Objects are owned by their Scene; hold an ObjectId (not a pointer) across frames.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_id.h"

namespace bb {

class Scene;

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  // Objects live in the components' size-class pools too (engine/core/component_pool.h): a
  // reload frees and makes a whole scene of them.
  static void* operator new(std::size_t size) { return component_pool::allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { component_pool::release(block, size); }

  ObjectId id() const { return id_; }
  Scene& scene() const { return *scene_; }

  // --- name, tag, activity ---
  const std::string& name() const { return name_; }
  void set_name(std::string name);
  /// Exactly one tag; "Untagged" when none was given.
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  bool active_self() const { return active_self_; }
  /// Active and every ancestor active.
  bool active() const { return active_; }
  void set_active(bool on);
  /// True from a destroy request taking effect until the object is gone.
  bool destroyed() const { return destroyed_; }

  // --- hierarchy ---
  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  /// The first direct child with this name, active or not.
  Object* child(std::string_view name) const;
  /// The topmost ancestor (the object itself when it has no parent).
  Object& root();
  /// Moves the object under `parent` (nullptr: top level). With keep_world the world
  /// position, rotation and scale stay as they were.
  void set_parent(Object* parent, bool keep_world = true);
  int sibling_index() const;

  // --- transform (world and local; rotation as a quaternion) ---
  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p) { local_position_ = p; }
  Quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(Quat q) { local_rotation_ = q.normalized(); }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(Vec3 s) { local_scale_ = s; }

  Vec3 position() const;
  void set_position(Vec3 world);
  Quat rotation() const;
  void set_rotation(Quat world);
  /// set_rotation(rotation() * by), to the bit, with the parent's rotation worked out once.
  void turn(Quat by);
  /// World scale as the product of the local scales up the hierarchy (shear is ignored).
  Vec3 lossy_scale() const;
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  /// Local point to world.
  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;

  // --- drawing between states (docs/engine.md, "Drawn frames") ---
  /// The last fixed step that moved this object as a body: its world pose before and after.
  struct StepMotion {
    Vec3 from_position{};
    Quat from_rotation{};
    Vec3 to_position{};
    Quat to_rotation{};
    uint64_t step = 0;  ///< Time::step_count of that step; 0: never moved by a step
  };
  /// Physics notes each body's move as it writes the body's new pose back.
  void note_step_motion(const StepMotion& m) { step_motion_ = m; }
  const StepMotion& step_motion() const { return step_motion_; }

  // --- components ---
  /// Adds a component. In the live scene it is attached at once and, for a behaviour on an
  /// active object, created (and enabled) at once.
  template <class T, class... Args>
  T& add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    add_component(std::move(c));
    return ref;
  }
  /// The first component of type T (or derived), or nullptr.
  template <class T>
  T* get() const {
    static_assert(std::is_base_of_v<Component, T>);
    for (const auto& c : components_)
      if (c->template is<T>()) return static_cast<T*>(c.get());
    return nullptr;
  }
  /// The first component of type T on this object or its descendants (depth first).
  template <class T>
  T* get_in_children() const {
    if (T* t = get<T>()) return t;
    for (Object* c : children_)
      if (T* t = c->get_in_children<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Calls the named operation offered by the first behaviour of this object that offers it.
  /// Returns false when none offers it.
  bool call(std::string_view operation, std::optional<int> arg = std::nullopt);

 private:
  friend class Scene;
  Object(Scene& scene, ObjectId id, std::string name);
  void add_component(std::unique_ptr<Component> c);
  Vec3 parent_position() const;
  Quat parent_rotation() const;
  Vec3 parent_scale() const;

  Scene* scene_;
  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_ = true;
  bool destroyed_ = false;
  bool keep_ = false;       // survives scene reloads (top-level objects only)
  bool born_ = false;       // its components have been attached in the live scene
  uint64_t order_ = 0;      // creation order, for deterministic lookups
  size_t ordered_at_ = 0;   // its place in the scene's creation-order list (kept up to date there)
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_ = Vec3::one();
  StepMotion step_motion_;
  std::vector<std::unique_ptr<Component>> components_;
  const Object* original_ = nullptr;  // the template object this is a copy of (recycling)
  bool copy_root_ = false;            // the root of a copy made by instantiate
  int park_index_ = -1;               // while being recycled: its place in the kept tree
};

}  // namespace bb
