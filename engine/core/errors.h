#pragma once
#include <exception>

namespace bb {

/// Thrown by `require` when a handler needs a scene object or component that is missing.
/// The engine catches it at the handler boundary: the handler stops at that step, the steps
/// before it stay done, and nothing is logged.
struct HandlerStop final : std::exception {
  const char* what() const noexcept override { return "handler stopped: missing object"; }
};

/// Returns *p, or stops the running handler when p is null.
template <class T>
T& require(T* p) {
  if (!p) throw HandlerStop{};
  return *p;
}

}  // namespace bb
