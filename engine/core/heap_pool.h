#pragma once
// A heap for the libraries under the engine (Bullet, SQLite): power-of-two size classes from
// 16 bytes to 1 MiB, each a free list over chunks that are never given back, so that a library
// making and dropping the same objects frame after frame (collision pairs, shapes, statement
// memory) reuses its own blocks instead of calling the system heap. Blocks are 16-byte aligned.
// Thread-safe. A block the pool did not hand out is passed to free(); blocks above 1 MiB come
// from the system heap. Sanitizer builds do not install it (pooled() is false), so that the
// sanitizer sees every block.
#include <cstddef>

namespace bb::heap_pool {

/// False in sanitizer builds: callers then leave the libraries on the system heap.
bool pooled();
/// At least `size` bytes (a zero size gives the smallest block).
void* allocate(std::size_t size);
/// A block from allocate or reallocate (nullptr does nothing).
void release(void* block) noexcept;
/// The block's usable size.
std::size_t size_of(const void* block);
/// Keeps the block when the new size fits its class, else moves it (nullptr: allocate).
void* reallocate(void* block, std::size_t size);
/// The block size allocate(size) gives.
std::size_t rounded(std::size_t size);

}  // namespace bb::heap_pool
