#include "engine/core/component_pool.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/pooling.h"

namespace bb::component_pool {

namespace {

constexpr bool kPooled = kPools;

constexpr std::size_t kGrain = alignof(std::max_align_t);  // 16 on the platforms we build for
constexpr std::size_t kMaxPooled = 512;                    // larger components use the heap
constexpr std::size_t kClasses = kMaxPooled / kGrain;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// One pool per size class: a free list, and the unused tail of the newest chunk.
struct Pools {
  std::mutex lock;  // components are made on the main loop; the lock only guards against surprises
  std::array<FreeBlock*, kClasses> free{};
  std::array<std::byte*, kClasses> tail{};
  std::array<std::byte*, kClasses> end{};
  std::vector<std::unique_ptr<std::byte[]>> chunks;
};

Pools& pools() {
  static Pools* p = new Pools;  // never destroyed: components may outlive static destruction order
  return *p;
}

std::size_t class_of(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* allocate(std::size_t size) {
  if (!kPooled || size == 0 || size > kMaxPooled) return ::operator new(size);
  const std::size_t c = class_of(size);
  const std::size_t block = (c + 1) * kGrain;
  Pools& p = pools();
  std::lock_guard<std::mutex> guard(p.lock);
  if (FreeBlock* f = p.free[c]) {
    p.free[c] = f->next;
    return f;
  }
  if (p.tail[c] == nullptr || p.tail[c] + block > p.end[c]) {
    // Not zeroed: a block is built over before use, and pages of a chunk never reached stay untouched.
    p.chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunkBytes));  // new[] is max-aligned
    p.tail[c] = p.chunks.back().get();
    p.end[c] = p.tail[c] + kChunkBytes;
  }
  void* out = p.tail[c];
  p.tail[c] += block;
  return out;
}

void release(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!kPooled || size == 0 || size > kMaxPooled) {
    ::operator delete(block);
    return;
  }
  const std::size_t c = class_of(size);
  Pools& p = pools();
  std::lock_guard<std::mutex> guard(p.lock);
  auto* f = static_cast<FreeBlock*>(block);
  f->next = p.free[c];
  p.free[c] = f;
}

}  // namespace bb::component_pool
