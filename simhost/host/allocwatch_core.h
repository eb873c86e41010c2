// The heap watch's counting core, shared by the two ways a platform routes
// the module's heap calls to it: the C library's interposition on Linux
// (allocwatch_libc.cpp) and the module's import table on Windows
// (allocwatch_imports.cpp). Not for other callers: allocwatch.h is the
// watch's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace simhost::allocwatch {

// Whether the module's calls are counted now.
extern bool watching;

// The base of every object loaded before the module.
std::vector<std::uintptr_t> &objectsBefore();

// The module's code, for telling its calls from the host's by their return
// address; at most 32 ranges.
void forgetModuleCode();
void addModuleCode(std::uintptr_t begin, std::uintptr_t end);
bool fromModule(const void *returnAddress);

// The table of the module's live blocks: open addressing in SLOTS slots,
// with no allocation of its own. slotOf is a block's home slot.
constexpr int SLOT_BITS = 17;
constexpr std::size_t SLOTS = std::size_t(1) << SLOT_BITS;
std::size_t slotOf(const void *block);
void track(void *block, std::size_t size);
void untrack(void *block);

// Counts one allocation of the module's; true when it is to fail.
bool failThisOne();

// One allocation of the module's, of size bytes, made by allocate() unless
// it is to fail; old is the block that a realloc replaces.
template <class Allocate>
void *watchedAllocation(std::size_t size, void *old, Allocate allocate) {
  if (failThisOne()) return nullptr;
  void *block = allocate();
  if (block || size == 0) untrack(old);
  track(block, size);
  return block;
}

}  // namespace simhost::allocwatch
