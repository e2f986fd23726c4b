// The heap pool under Bullet, SQLite and sequences: blocks of a size class are reused, a block
// keeps its contents when it grows, and blocks the pool never handed out still go back to free().
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/heap_pool.h"

namespace bb {
namespace {

TEST(HeapPool, ReusesBlocksKeepsContentsAndPassesForeignBlocksOn) {
  if (!heap_pool::pooled()) GTEST_SKIP() << "sanitizer build: the heap pool is the plain heap";
  // Sizes round up to their class; a freed block is the next one of its class.
  EXPECT_EQ(heap_pool::rounded(1), 16u);
  EXPECT_EQ(heap_pool::rounded(17), 32u);
  EXPECT_EQ(heap_pool::rounded(1000), 1024u);
  void* a = heap_pool::allocate(40);
  EXPECT_EQ(heap_pool::size_of(a), 64u);
  heap_pool::release(a);
  EXPECT_EQ(heap_pool::allocate(50), a);

  // Growing within the class keeps the block; past it, the contents move.
  std::memset(a, 7, 50);
  EXPECT_EQ(heap_pool::reallocate(a, 60), a);
  void* b = heap_pool::reallocate(a, 5000);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(b)[49], 7);
  EXPECT_GE(heap_pool::size_of(b), 5000u);
  heap_pool::release(b);

  // Above 1 MiB, and blocks from malloc, the system heap does the work.
  void* big = heap_pool::allocate(3u << 20);
  EXPECT_EQ(heap_pool::size_of(big), 3u << 20);
  heap_pool::release(big);
  void* foreign = std::malloc(24);
  EXPECT_EQ(heap_pool::size_of(foreign), 0u);
  foreign = heap_pool::reallocate(foreign, 48);  // still the system's, contents kept by realloc
  heap_pool::release(foreign);
}

}  // namespace
}  // namespace bb
