#pragma once
#include <cstddef>
#include <memory>
#include <new>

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

 protected:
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
