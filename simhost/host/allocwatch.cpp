// The heap watch's counting core: the module's code ranges, its live blocks,
// the counts and the failing of allocations. How the module's calls reach it
// is the platform's: allocwatch_libc.cpp, allocwatch_imports.cpp.
#include "simhost/host/allocwatch.h"

#include <cstring>

#include "simhost/host/allocwatch_core.h"

namespace simhost {

namespace allocwatch {

bool watching = false;

namespace {

struct CodeRange {
  std::uintptr_t begin = 0, end = 0;
};
constexpr int MAX_RANGES = 32;
// A plain array because fromModule() reads it inside malloc, where a container that allocates
// would enter malloc again.
CodeRange moduleCode[MAX_RANGES];
int moduleCodeCount = 0;

void *liveBlock[SLOTS];
std::size_t liveSize[SLOTS];

AllocStats stats;
long failCountdown = 0;
bool failPersistent = false;
bool failing = false;

}  // namespace

std::vector<std::uintptr_t> &objectsBefore() {
  static std::vector<std::uintptr_t> bases;
  return bases;
}

void forgetModuleCode() { moduleCodeCount = 0; }

void addModuleCode(std::uintptr_t begin, std::uintptr_t end) {
  if (moduleCodeCount < MAX_RANGES) moduleCode[moduleCodeCount++] = {begin, end};
}

bool fromModule(const void *returnAddress) {
  const auto at = reinterpret_cast<std::uintptr_t>(returnAddress);
  for (int i = 0; i < moduleCodeCount; ++i)
    if (at >= moduleCode[i].begin && at < moduleCode[i].end) return true;
  return false;
}

// Fibonacci hashing in 64 bits whatever the width of a pointer: the top
// bits of the product depend on every bit of the address, and blocks laid
// out at a steady stride take slots spread evenly over the whole table, in
// 32-bit builds too.
std::size_t slotOf(const void *block) {
  const std::uint64_t bits = reinterpret_cast<std::uintptr_t>(block);
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - SLOT_BITS));
}

void track(void *block, std::size_t size) {
  if (!block) return;
  if (stats.live >= static_cast<long>(SLOTS / 2)) return;  // too many to follow
  std::size_t slot = slotOf(block);
  while (liveBlock[slot]) slot = (slot + 1) & (SLOTS - 1);
  liveBlock[slot] = block;
  liveSize[slot] = size;
  ++stats.live;
  stats.liveBytes += size;
}

// Removes a block; backward-shift deletion keeps every probe chain whole.
void untrack(void *block) {
  if (!block || stats.live == 0) return;
  std::size_t slot = slotOf(block);
  while (liveBlock[slot] && liveBlock[slot] != block) slot = (slot + 1) & (SLOTS - 1);
  if (!liveBlock[slot]) return;
  --stats.live;
  stats.liveBytes -= liveSize[slot];
  liveBlock[slot] = nullptr;
  for (std::size_t next = (slot + 1) & (SLOTS - 1); liveBlock[next]; next = (next + 1) & (SLOTS - 1)) {
    const std::size_t home = slotOf(liveBlock[next]);
    // Move the entry back when its home does not lie between the hole and it.
    const bool between = slot <= next ? (home > slot && home <= next) : (home > slot || home <= next);
    if (between) continue;
    liveBlock[slot] = liveBlock[next];
    liveSize[slot] = liveSize[next];
    liveBlock[next] = nullptr;
    slot = next;
  }
}

bool failThisOne() {
  ++stats.calls;
  if (failing) {
    ++stats.failed;
    return true;
  }
  if (failCountdown > 0 && --failCountdown == 0) {
    failing = failPersistent;
    ++stats.failed;
    return true;
  }
  return false;
}

}  // namespace allocwatch

void watchModuleAllocations(bool on) { allocwatch::watching = on; }

AllocStats allocStats() { return allocwatch::stats; }

void resetAllocStats() {
  std::memset(allocwatch::liveBlock, 0, sizeof allocwatch::liveBlock);
  allocwatch::stats = {};
}

void failModuleAllocationAt(long n, bool persistent) {
  allocwatch::failCountdown = n > 0 ? n : 0;
  allocwatch::failPersistent = persistent;
  allocwatch::failing = false;
}

#if !defined(__linux__) && !defined(_WIN32)
// Elsewhere the module's heap calls cannot be routed to the watch.
bool allocWatchAvailable() { return false; }
void markObjectsBefore() {}
void adoptNewObjects() {}
#endif

}  // namespace simhost
