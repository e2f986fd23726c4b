#pragma once
// Internal: owns the body records of a world and hands out generation-checked BodyIds.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/body_id.h"

namespace bb::physics_detail {

/// Records live in stable heap storage (the physics libraries keep pointers to them).
/// Freed slots are reused last-freed first, so ids depend only on the order of calls.
/// Recycled records are kept, reset (`T::reset()` empties a record and keeps its room), for
/// spare(): a steady world that makes and drops bodies allocates nothing.
template <class T>
class SlotMap {
 public:
  // Room for a scene's worth of bodies at once, so that a run adding bodies grows nothing.
  SlotMap() {
    items_.reserve(128);
    generations_.reserve(128);
    free_.reserve(128);
    spare_.reserve(128);
  }

  BodyId insert(std::unique_ptr<T> item) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
      items_[index] = std::move(item);
    } else {
      index = static_cast<std::uint32_t>(items_.size());
      items_.push_back(std::move(item));
      generations_.push_back(1);
    }
    ++count_;
    return BodyId{index, generations_[index]};
  }

  T* get(BodyId id) const {
    if (id.index >= items_.size() || id.generation == 0 || generations_[id.index] != id.generation)
      return nullptr;
    return items_[id.index].get();
  }

  /// Takes the record out; the id (and every copy of it) names nothing afterwards.
  std::unique_ptr<T> erase(BodyId id) {
    if (!get(id)) return nullptr;
    std::unique_ptr<T> out = std::move(items_[id.index]);
    std::uint32_t& g = generations_[id.index];
    g = g == UINT32_MAX ? 1 : g + 1;
    free_.push_back(id.index);
    --count_;
    return out;
  }

  /// A record to fill and insert: a recycled one when there is one, else a new one.
  std::unique_ptr<T> spare() {
    if (spare_.empty()) return std::make_unique<T>();
    std::unique_ptr<T> out = std::move(spare_.back());
    spare_.pop_back();
    return out;
  }

  /// Makes new records for spare() until `count` are kept, so that a world's busiest moment
  /// later (more bodies alive than ever before) takes them instead of allocating.
  void prime(std::size_t count) {
    while (spare_.size() < count) spare_.push_back(std::make_unique<T>());
  }

  /// Erases the record (as erase does), resets it and keeps it for spare().
  void recycle(BodyId id) {
    if (std::unique_ptr<T> item = erase(id)) {
      item->reset();
      spare_.push_back(std::move(item));
    }
  }

  /// Visits live records in slot order.
  template <class F>
  void for_each(F&& f) const {
    for (const auto& item : items_)
      if (item) f(*item);
  }

  std::size_t size() const { return count_; }

 private:
  std::vector<std::unique_ptr<T>> items_;
  std::vector<std::uint32_t> generations_;
  std::vector<std::uint32_t> free_;
  std::vector<std::unique_ptr<T>> spare_;
  std::size_t count_ = 0;
};

}  // namespace bb::physics_detail
