#include "simhost/host/allocwatch.h"

#ifdef __linux__
#include <link.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The watch needs glibc (its own allocator under the wrappers, the list of
// loaded objects) and no sanitizer owning malloc.
#if !defined(__linux__) || defined(__SANITIZE_ADDRESS__)
#define ZORVO_ALLOC_WATCH 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVO_ALLOC_WATCH 0
#endif
#endif
#ifndef ZORVO_ALLOC_WATCH
#define ZORVO_ALLOC_WATCH 1
#endif

namespace simhost {

namespace {

// ---- The module's code ----------------------------------------------------------

struct CodeRange {
  uintptr_t begin = 0, end = 0;
};
constexpr int MAX_RANGES = 32;
CodeRange moduleCode[MAX_RANGES];
int moduleCodeCount = 0;

std::vector<uintptr_t> &objectsBefore() {
  static std::vector<uintptr_t> bases;
  return bases;
}

#ifdef __linux__
int rememberObject(dl_phdr_info *info, size_t, void *) {
  objectsBefore().push_back(info->dlpi_addr);
  return 0;
}

int adoptIfNew(dl_phdr_info *info, size_t, void *) {
  for (uintptr_t base : objectsBefore())
    if (base == info->dlpi_addr) return 0;
  for (int i = 0; i < info->dlpi_phnum && moduleCodeCount < MAX_RANGES; ++i) {
    const ElfW(Phdr) &segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
    const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    moduleCode[moduleCodeCount++] = {begin, begin + segment.p_memsz};
  }
  return 0;
}
#endif

[[maybe_unused]] bool fromModule(const void *returnAddress) {
  const auto at = reinterpret_cast<uintptr_t>(returnAddress);
  for (int i = 0; i < moduleCodeCount; ++i)
    if (at >= moduleCode[i].begin && at < moduleCode[i].end) return true;
  return false;
}

// ---- The module's live blocks: open addressing, no allocation of its own ----

constexpr std::size_t SLOTS = std::size_t(1) << 17;
void *liveBlock[SLOTS];
std::size_t liveSize[SLOTS];

bool watching = false;
AllocStats stats;
long failCountdown = 0;
bool failPersistent = false;
bool failing = false;

std::size_t slotOf(const void *block) {
  auto bits = reinterpret_cast<uintptr_t>(block);
  bits ^= bits >> 17;
  bits *= 0x9E3779B97F4A7C15ull;
  return (bits >> 20) & (SLOTS - 1);
}

[[maybe_unused]] void track(void *block, std::size_t size) {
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
[[maybe_unused]] void untrack(void *block) {
  if (!block || stats.live == 0) return;
  std::size_t slot = slotOf(block);
  while (liveBlock[slot] && liveBlock[slot] != block) slot = (slot + 1) & (SLOTS - 1);
  if (!liveBlock[slot]) return;
  --stats.live;
  stats.liveBytes -= liveSize[slot];
  liveBlock[slot] = nullptr;
  for (std::size_t next = (slot + 1) & (SLOTS - 1); liveBlock[next];
       next = (next + 1) & (SLOTS - 1)) {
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

// True when this module allocation is to fail.
[[maybe_unused]] bool failThisOne() {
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

}  // namespace

bool allocWatchAvailable() { return ZORVO_ALLOC_WATCH != 0; }

void markObjectsBefore() {
  objectsBefore().clear();
#ifdef __linux__
  dl_iterate_phdr(rememberObject, nullptr);
#endif
}

void adoptNewObjects() {
  moduleCodeCount = 0;
#ifdef __linux__
  dl_iterate_phdr(adoptIfNew, nullptr);
#endif
}

void watchModuleAllocations(bool on) { watching = on; }

AllocStats allocStats() { return stats; }

void resetAllocStats() {
  std::memset(liveBlock, 0, sizeof liveBlock);
  stats = {};
}

void failModuleAllocationAt(long n, bool persistent) {
  failCountdown = n > 0 ? n : 0;
  failPersistent = persistent;
  failing = false;
}

}  // namespace simhost

#if ZORVO_ALLOC_WATCH
// glibc's own allocator, under its exported second names.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void __libc_free(void *block);

namespace vw = simhost;

void *malloc(size_t size) {
  if (!vw::watching || !vw::fromModule(__builtin_return_address(0))) return __libc_malloc(size);
  if (vw::failThisOne()) return nullptr;
  void *block = __libc_malloc(size);
  vw::track(block, size);
  return block;
}

void *calloc(size_t count, size_t size) {
  if (!vw::watching || !vw::fromModule(__builtin_return_address(0)))
    return __libc_calloc(count, size);
  if (vw::failThisOne()) return nullptr;
  void *block = __libc_calloc(count, size);
  vw::track(block, count * size);
  return block;
}

void *realloc(void *old, size_t size) {
  if (!vw::watching || !vw::fromModule(__builtin_return_address(0)))
    return __libc_realloc(old, size);
  if (vw::failThisOne()) return nullptr;
  void *block = __libc_realloc(old, size);
  if (block || size == 0) vw::untrack(old);
  vw::track(block, size);
  return block;
}

void free(void *block) {
  if (vw::watching) vw::untrack(block);
  __libc_free(block);
}
}
#endif
