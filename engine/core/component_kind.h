#pragma once
// Component kinds: what lets Object::get<T>() tell "is this component a T?" without a
// dynamic_cast. Every concrete component type gets a small number the first time one of its
// components is asked about; each type T that is looked for keeps one answer per number, worked
// out once (by a dynamic_cast) and read from a table ever after. Main thread only, like the scene.
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace bb::component_kind {

/// The number of a concrete component type (1, 2, ...): the same for every component of it.
std::uint32_t number_of(const std::type_info& type);

/// Per looked-for type T: for each kind number, 1 when that kind is a T, 0 when not, -1 while
/// not yet known.
template <class T>
inline std::vector<std::int8_t> answers;

}  // namespace bb::component_kind
