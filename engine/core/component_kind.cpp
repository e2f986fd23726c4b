/*
 * Numbers component types in the order they are first asked about.
 */
#include "engine/core/component_kind.h"

#include <typeindex>
#include <unordered_map>

namespace bb::component_kind {

std::uint32_t number_of(const std::type_info& type) {
  static std::unordered_map<std::type_index, std::uint32_t> numbers;
  // The size is read before inserting, so numbers start at 1, leaving 0 for "not yet known".
  auto [it, fresh] = numbers.try_emplace(type, static_cast<std::uint32_t>(numbers.size() + 1));
  return it->second;
}

}  // namespace bb::component_kind
