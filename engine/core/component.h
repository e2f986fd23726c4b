#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/core/component_kind.h"
#include "engine/core/component_pool.h"

namespace bb {

class Object;
class Scene;
class Engine;

/// Anything attached to an object: behaviours, renderers, bodies, colliders, sources.
/// Copying a component (template copies) copies its settings, never its runtime state.
class Component {
 public:
  Component() = default;
  Component(const Component& o) : enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // Components live in size-class pools (engine/core/component_pool.h).
  static void* operator new(std::size_t size) { return component_pool::allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { component_pool::release(block, size); }
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(block, align);
  }

  Object& object() const { return *owner_; }
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  /// Switches the component on or off. Behaviours get their enable/disable handlers;
  /// platform components join or leave their system.
  void set_enabled(bool on);
  /// Enabled and on an object that is active in its hierarchy, in the live scene.
  bool active_and_enabled() const;

  /// A copy with the same settings, not yet attached to any object.
  virtual std::unique_ptr<Component> clone() const = 0;
  /// Makes this detached component (of the same type as `original`) exactly what clone() of
  /// `original` would give, in place, reusing the room of its own lists and strings; false when
  /// the type does not do that (the scene then replaces it with a clone). Used when the scene
  /// recycles a destroyed copy of a template (docs/engine.md, "Recycled copies").
  virtual bool become_copy_of(const Component& /*original*/) { return false; }

  /// True when this component is a T (or derives from it). After the first question about a
  /// pair of types this is a table read, not a dynamic_cast.
  template <class T>
  bool is() const {
    if constexpr (std::is_base_of_v<T, Component>) return true;
    const std::uint32_t k = kind();
    const auto& known = component_kind::answers<T>;
    if (k < known.size() && known[k] >= 0) return known[k] != 0;
    return learn<T>(k);
  }
  /// True for behaviours (the scene's passes ask this of every component).
  bool is_behaviour() const { return behaviour_; }

 protected:
  // Set by Behaviour's constructors.
  bool behaviour_ = false;

  // Engine moments for platform components (behaviours use Behaviour's handlers instead).
  /// The component now belongs to an object of the live scene (after a load, a copy, or an add).
  virtual void on_attach() {}
  /// The object is being destroyed (or the scene torn down); release system resources.
  virtual void on_detach() {}
  /// active_and_enabled() changed.
  virtual void on_activity_changed(bool /*now_active*/) {}

 private:
  friend class Object;
  friend class Scene;
  Object* owner_ = nullptr;
  bool enabled_ = true;
  bool attached_ = false;
  bool was_active_ = false;  // last activity reported through on_activity_changed
  mutable std::uint32_t kind_ = 0;  // component_kind number of the concrete type (0: not yet known)
  static constexpr std::size_t kKindsRoom = 512;  // more kinds than the game has

  std::uint32_t kind() const {
    if (kind_ == 0) kind_ = component_kind::number_of(typeid(*this));
    return kind_;
  }
  template <class T>
  bool learn(std::uint32_t k) const {
    auto& known = component_kind::answers<T>;
    if (known.size() <= k) known.resize(std::max<std::size_t>(k + 1, kKindsRoom), -1);  // room for all at once
    known[k] = dynamic_cast<const T*>(this) != nullptr ? 1 : 0;
    return known[k] != 0;
  }
};

/// Implements clone() for a component type D deriving from Base.
template <class D, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<D>(static_cast<const D&>(*this));
  }
};

}  // namespace bb
