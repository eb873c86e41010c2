// The heap watch's table of live blocks: blocks as an allocator lays them
// out spread over the whole table, in 32-bit builds as in 64-bit ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "simhost/host/allocwatch_core.h"

namespace {

using simhost::allocwatch::SLOTS;
using simhost::allocwatch::slotOf;

// The home slots of count blocks from first on, stride bytes apart.
std::size_t slotsTaken(std::uintptr_t first, std::uintptr_t stride, std::size_t count) {
  std::set<std::size_t> slots;
  for (std::size_t i = 0; i < count; ++i) slots.insert(slotOf(reinterpret_cast<const void *>(first + i * stride)));
  return slots.size();
}

TEST(AllocWatchTable, BlocksLaidOutByAnAllocatorSpreadOverTheTable) {
  // Half the table's worth of blocks: a table that drops the high bits of
  // an address gives them a few thousand homes.
  const std::size_t count = SLOTS / 2;
  struct Case {
    const char *what;
    std::uintptr_t first, stride;
  } cases[] = {
      {"16-byte blocks of a 32-bit heap", 0x0804c010u, 16},
      {"48-byte blocks of a 32-bit heap", 0x00a51000u, 48},
      {"4 KiB blocks of a 32-bit heap", 0x10000000u, 4096},
      {"16-byte blocks high in a 32-bit space", 0xf7a00010u, 16},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(slotsTaken(c.first, c.stride, count), count * 3 / 4);
  }
}

TEST(AllocWatchTable, BlocksOfThisProgramsHeapSpreadOverTheTable) {
  const std::size_t count = SLOTS / 4;
  std::vector<std::unique_ptr<char, decltype(&std::free)>> blocks;
  std::set<std::size_t> slots;
  for (std::size_t i = 0; i < count; ++i) {
    blocks.emplace_back(static_cast<char *>(std::malloc(24)), &std::free);
    slots.insert(slotOf(blocks.back().get()));
  }
  EXPECT_GT(slots.size(), count * 3 / 4);
}

}  // namespace
