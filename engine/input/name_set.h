#pragma once
// A small set of names (keys or buttons held, pressed this frame). The names live in kept
// strings that keep their room, so pressing and releasing the same keys over and over allocates
// nothing (a std::set makes and frees a node on each). Lookups compare a handful of names.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bb {

class NameSet {
 public:
  /// True when the name was not in the set.
  bool insert(std::string_view name) {
    if (contains(name)) return false;
    if (count_ == names_.size()) names_.emplace_back();
    names_[count_++].assign(name);
    return true;
  }
  void erase(std::string_view name) {
    auto end = names_.begin() + static_cast<std::ptrdiff_t>(count_);
    auto it = std::find(names_.begin(), end, name);
    if (it == end) return;
    std::swap(*it, names_[count_ - 1]);  // the emptied string keeps its room for the next name
    --count_;
  }
  bool contains(std::string_view name) const {
    auto end = names_.begin() + static_cast<std::ptrdiff_t>(count_);
    return std::find(names_.begin(), end, name) != end;
  }
  std::size_t count(std::string_view name) const { return contains(name) ? 1 : 0; }
  void clear() { count_ = 0; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  auto begin() const { return names_.begin(); }
  auto end() const { return names_.begin() + static_cast<std::ptrdiff_t>(count_); }

 private:
  std::vector<std::string> names_;  // [0, count_) are in the set
  std::size_t count_ = 0;
};

}  // namespace bb
