/*
 * Serves requests up to 1 MiB from a free list per size class, then from the unused tail of that
 * class's newest chunk, and calls malloc only when both are empty. Larger blocks come straight
 * from malloc and are recorded with their size. Blocks carry no header, so release and size_of
 * find a block's class by its address in the sorted chunk list. One mutex guards all of this
 * state.
 */
#include "engine/core/heap_pool.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/pooling.h"

namespace bb::heap_pool {

namespace {

constexpr bool kPooled = kPools;

constexpr std::size_t kSmallest = 16;
constexpr int kClasses = 17;  // 16 B .. 1 MiB
constexpr std::size_t kLargest = kSmallest << (kClasses - 1);
constexpr std::size_t kChunkBytes = 64 * 1024;

// The link is stored in the free block's own first bytes, so a free list needs no memory of its
// own.
struct FreeBlock {
  FreeBlock* next;
};

struct Chunk {
  std::byte* begin;
  std::byte* end;
  int cls;
};

struct Big {
  void* block;
  std::size_t size;
};

struct Heap {
  std::mutex lock;
  std::array<FreeBlock*, kClasses> free{};
  std::array<std::byte*, kClasses> tail{};
  std::array<std::byte*, kClasses> end{};
  std::vector<Chunk> chunks;  // sorted by address
  std::vector<Big> big;       // sorted by address
};

Heap& heap() {
  static Heap* h = new Heap;  // never destroyed: libraries free blocks during static destruction
  return *h;
}

// Needs size <= kLargest, which callers check first. Zero gives class 0; 100 passes 16, 32 and 64
// and stops at 128, class 3.
int class_of(std::size_t size) {
  int c = 0;
  while ((kSmallest << c) < size) ++c;
  return c;
}

const Chunk* chunk_of(const Heap& h, const void* p) {
  auto* b = static_cast<const std::byte*>(p);
  auto it = std::upper_bound(h.chunks.begin(), h.chunks.end(), b,
                             [](const std::byte* x, const Chunk& c) { return x < c.begin; });
  // The candidate is the last chunk beginning at or before p; an address past its end lies in a
  // gap between chunks.
  if (it == h.chunks.begin()) return nullptr;
  --it;
  return b < it->end ? &*it : nullptr;
}

std::vector<Big>::iterator big_of(Heap& h, const void* p) {
  auto it = std::lower_bound(h.big.begin(), h.big.end(), p,
                             [](const Big& b, const void* x) { return b.block < x; });
  return it != h.big.end() && it->block == p ? it : h.big.end();
}

}  // namespace

bool pooled() { return kPooled; }

std::size_t rounded(std::size_t size) {
  if (size > kLargest) return size;
  return kSmallest << class_of(size);
}

void* allocate(std::size_t size) {
  if (!kPooled) return std::malloc(std::max<std::size_t>(size, 1));
  Heap& h = heap();
  std::lock_guard<std::mutex> guard(h.lock);
  if (size > kLargest) {
    void* p = std::malloc(size);
    if (!p) return nullptr;
    auto it = std::lower_bound(h.big.begin(), h.big.end(), p, [](const Big& b, const void* x) { return b.block < x; });
    h.big.insert(it, {p, size});
    return p;
  }
  const int c = class_of(size);
  const std::size_t block = kSmallest << c;
  if (FreeBlock* f = h.free[c]) {
    h.free[c] = f->next;
    return f;
  }
  // Block sizes are powers of two, so a 64 KiB chunk divides exactly (4096 blocks of 16 bytes);
  // classes above 64 KiB get one block per chunk.
  if (h.tail[c] == nullptr || h.tail[c] + block > h.end[c]) {
    const std::size_t bytes = std::max(kChunkBytes, block);
    auto* mem = static_cast<std::byte*>(std::malloc(bytes));  // max-aligned
    if (!mem) return nullptr;
    Chunk chunk{mem, mem + bytes, c};
    auto it = std::upper_bound(h.chunks.begin(), h.chunks.end(), mem,
                               [](const std::byte* x, const Chunk& k) { return x < k.begin; });
    h.chunks.insert(it, chunk);
    h.tail[c] = mem;
    h.end[c] = mem + bytes;
  }
  void* out = h.tail[c];
  h.tail[c] += block;
  return out;
}

void release(void* block) noexcept {
  if (!block) return;
  if (!kPooled) {
    std::free(block);
    return;
  }
  Heap& h = heap();
  std::lock_guard<std::mutex> guard(h.lock);
  if (const Chunk* c = chunk_of(h, block)) {
    auto* f = static_cast<FreeBlock*>(block);
    f->next = h.free[c->cls];
    h.free[c->cls] = f;
    return;
  }
  // The record goes before the memory does, since malloc may hand out the same address again.
  if (auto it = big_of(h, block); it != h.big.end()) h.big.erase(it);
  std::free(block);  // a big block, or one the pool never handed out
}

std::size_t size_of(const void* block) {
  if (!block) return 0;
  if (!kPooled) return 0;
  Heap& h = heap();
  std::lock_guard<std::mutex> guard(h.lock);
  if (const Chunk* c = chunk_of(h, block)) return kSmallest << c->cls;
  if (auto it = big_of(h, block); it != h.big.end()) return it->size;
  return 0;
}

void* reallocate(void* block, std::size_t size) {
  if (!kPooled) return std::realloc(block, std::max<std::size_t>(size, 1));
  if (!block) return allocate(size);
  // The lock is not held here: size_of, allocate and release each take it, and a std::mutex cannot
  // be locked twice by one thread.
  const std::size_t have = size_of(block);
  if (have == 0) return std::realloc(block, std::max<std::size_t>(size, 1));  // not the pool's
  // Shrinking can move too: a 128-byte block stays for 100 bytes but becomes a 64-byte one for 40.
  // A big block stays only at its exact size.
  if (have >= size && rounded(size) == have) return block;
  void* out = allocate(size);
  if (!out) return nullptr;
  std::memcpy(out, block, std::min(have, size));
  release(block);
  return out;
}

}  // namespace bb::heap_pool
