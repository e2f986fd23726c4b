#pragma once
// Storage for components. Components are small, many, made and destroyed in bursts (a scene load,
// a spawned piece) and walked every frame, so they come from size-class pools: the components made
// one after another sit next to each other in memory, as the frame passes like them. Freed blocks
// are reused by the next component of their size; the pools give nothing back to the system.
// Scene objects come from the same pools, for the same reasons.
// Sanitizer builds use the plain heap, so that every use after free is still caught.
#include <cstddef>

namespace bb::component_pool {

/// At least `size` bytes, aligned for any fundamental type.
void* allocate(std::size_t size);
/// A block from allocate(size), with the same size.
void release(void* block, std::size_t size) noexcept;

}  // namespace bb::component_pool
