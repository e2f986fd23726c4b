#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bb {

/// The named operations a behaviour offers to interface controls and to automation
/// (`call OBJECT OPERATION [INT]`). Built on demand, so copies of a behaviour offer their own.
class Operations {
 public:
  void add(std::string name, std::function<void()> fn) {
    ops_.push_back({std::move(name), [f = std::move(fn)](int) { f(); }, false});
  }
  void add_int(std::string name, std::function<void(int)> fn) {
    ops_.push_back({std::move(name), std::move(fn), true});
  }
  /// Runs the operation named `name`; an operation that takes an integer gets `arg` (or 0).
  /// Returns false when no such operation is offered.
  bool invoke(std::string_view name, std::optional<int> arg) const {
    for (const auto& op : ops_)
      if (op.name == name) {
        op.fn(arg.value_or(0));
        return true;
      }
    return false;
  }
  bool has(std::string_view name) const {
    for (const auto& op : ops_)
      if (op.name == name) return true;
    return false;
  }

 private:
  struct Op {
    std::string name;
    std::function<void(int)> fn;
    bool takes_int;
  };
  std::vector<Op> ops_;
};

}  // namespace bb
