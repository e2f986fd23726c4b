// The component pools: live blocks never overlap, freed blocks are reused by their size, and a
// block keeps what was written into it until it is released.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/component_pool.h"

namespace bb {
namespace {

struct Block {
  std::byte* at;
  std::size_t size;
  std::uint8_t fill;
};

TEST(ComponentPool, LiveBlocksKeepTheirBytesThroughChurn) {
  std::vector<Block> live;
  std::uint8_t fill = 1;
  auto make = [&](std::size_t size) {
    auto* p = static_cast<std::byte*>(component_pool::allocate(size));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
    std::memset(p, fill, size);
    live.push_back({p, size, fill++});
  };
  // Sizes across the pooled classes and past them (those come from the heap).
  const std::size_t sizes[] = {1, 8, 16, 17, 48, 64, 100, 255, 512, 513, 4000};
  for (int round = 0; round < 50; ++round)
    for (std::size_t s : sizes) make(s);
  // Free every other block, make as many again: they take the freed places.
  for (std::size_t i = 0; i < live.size(); i += 2) component_pool::release(live[i].at, live[i].size);
  std::vector<Block> kept;
  for (std::size_t i = 1; i < live.size(); i += 2) kept.push_back(live[i]);
  live = kept;
  for (int round = 0; round < 25; ++round)
    for (std::size_t s : sizes) make(s);
  for (const Block& b : live)
    for (std::size_t k = 0; k < b.size; ++k)
      ASSERT_EQ(static_cast<std::uint8_t>(b.at[k]), b.fill) << "a live block of " << b.size << " was overwritten";
  for (const Block& b : live) component_pool::release(b.at, b.size);
}

}  // namespace
}  // namespace bb
