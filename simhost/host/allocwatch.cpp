/*
 * Tells a loaded module's heap calls from the rest of the process and counts, tracks or fails
 * them. markObjectsBefore() and adoptNewObjects() bracket the load: on Linux the objects that are
 * new become address ranges against which the malloc wrappers test their caller, on Windows the
 * new modules' import entries are redirected. While watching is on, such a call goes through
 * watchedAllocation(), which asks failThisOne(), allocates, and updates the live-block table and
 * the shared stats. On Linux this bookkeeping runs inside malloc itself, so it uses fixed global
 * arrays.
 */
#include "simhost/host/allocwatch.h"

#ifdef __linux__
#include <link.h>
#elif defined(_WIN32)
#include <windows.h>
#include <tlhelp32.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The watch needs glibc (its own allocator under the wrappers, the list of
// loaded objects) or Windows (the module's import address table), and no
// sanitizer owning malloc.
#if !(defined(__linux__) || defined(_WIN32)) || defined(__SANITIZE_ADDRESS__)
#define ZORVO_ALLOC_WATCH 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVO_ALLOC_WATCH 0
#endif
#endif
#ifndef ZORVO_ALLOC_WATCH
// Reached when neither test above has set 0: GCC announces AddressSanitizer by a macro, Clang
// through __has_feature.
#define ZORVO_ALLOC_WATCH 1
#endif

namespace simhost {

namespace {

// ---- The module's code ----------------------------------------------------------

struct CodeRange {
  uintptr_t begin = 0, end = 0;
};
constexpr int MAX_RANGES = 32;
// A plain array because fromModule() reads it inside malloc, where a container that allocates
// would enter malloc again.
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

// Compares load addresses with the remembered ones and keeps only executable segments, since a
// return address always lies in code. Segments beyond MAX_RANGES are not recorded. Returning 0
// makes dl_iterate_phdr go on to the next object.
int adoptIfNew(dl_phdr_info *info, size_t, void *) {
  for (uintptr_t base : objectsBefore())
    if (base == info->dlpi_addr) return 0;
  for (int i = 0; i < info->dlpi_phnum && moduleCodeCount < MAX_RANGES; ++i) {
    const ElfW(Phdr) &segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
    // p_vaddr is relative to the load address: base 0x700000, p_vaddr 0x1000 and p_memsz 0x2500
    // give 0x701000 up to, not including, 0x703500.
    const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    moduleCode[moduleCodeCount++] = {begin, begin + segment.p_memsz};
  }
  return 0;
}
#endif

#ifdef _WIN32
// On Windows the module reaches the C runtime's heap through its import
// address table: every call through the entries replaced here is the
// module's own.
std::vector<HMODULE> loadedModules() {
  std::vector<HMODULE> modules;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return modules;
  MODULEENTRY32 entry;
  // Module32First fails unless the structure's size is filled in beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry))
    modules.push_back(entry.hModule);
  CloseHandle(snapshot);
  return modules;
}

using MallocFn = void *(*)(size_t);
using CallocFn = void *(*)(size_t, size_t);
using ReallocFn = void *(*)(void *, size_t);
using FreeFn = void (*)(void *);
// Null until replaceEntry() stores the first address it finds. The watched functions call through
// these.
MallocFn runtimeMalloc;
CallocFn runtimeCalloc;
ReallocFn runtimeRealloc;
FreeFn runtimeFree;

void *watchedMalloc(size_t size);
void *watchedCalloc(size_t count, size_t size);
void *watchedRealloc(void *old, size_t size);
void watchedFree(void *block);

// Points one import entry at the watch's function and keeps the runtime's.
// An entry that leads to another C runtime than the first one seen is left.
template <class Fn>
void replaceEntry(IMAGE_THUNK_DATA *entry, Fn &runtime, Fn watched) {
  const auto current = reinterpret_cast<Fn>(entry->u1.Function);
  if (current == watched || (runtime && current != runtime)) return;
  // Stored before the entry is switched, so that the watched function has somewhere to go from its
  // first call.
  runtime = current;
  DWORD protection;
  // The import table is usually read-only once loaded, so the page is opened for this one write
  // and then gets its former protection back.
  if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection)) return;
  entry->u1.Function = reinterpret_cast<ULONG_PTR>(watched);
  VirtualProtect(entry, sizeof *entry, protection, &protection);
}

void watchImports(HMODULE module) {
  auto *base = reinterpret_cast<unsigned char *>(module);
  const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  const auto *headers = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY &imports =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;
  // The offsets in these tables count from the module's base. The list of DLLs ends at a
  // descriptor whose Name is zero.
  for (auto *dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
       dll->Name; ++dll) {
    if (dll->OriginalFirstThunk == 0) continue;  // no names to match
    // Two parallel arrays: the first still holds the function names, the second the addresses the
    // loader filled in. They advance together, so a matching name gives the entry to replace.
    auto *name = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + dll->OriginalFirstThunk);
    auto *entry = reinterpret_cast<IMAGE_THUNK_DATA *>(base + dll->FirstThunk);
    for (; name->u1.AddressOfData; ++name, ++entry) {
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      const char *function =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + name->u1.AddressOfData)->Name;
      if (!std::strcmp(function, "malloc")) replaceEntry(entry, runtimeMalloc, &watchedMalloc);
      else if (!std::strcmp(function, "calloc")) replaceEntry(entry, runtimeCalloc, &watchedCalloc);
      else if (!std::strcmp(function, "realloc")) replaceEntry(entry, runtimeRealloc, &watchedRealloc);
      else if (!std::strcmp(function, "free")) replaceEntry(entry, runtimeFree, &watchedFree);
    }
  }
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
  // Multiplying by a large odd constant spreads neighbouring addresses over the table; 17 of the
  // higher bits then form the slot, 0 to 131071.
  bits *= 0x9E3779B97F4A7C15ull;
  return (bits >> 20) & (SLOTS - 1);
}

[[maybe_unused]] void track(void *block, std::size_t size) {
  if (!block) return;
  // Stopping at 65,536 live blocks keeps the table at most half full, so each probe loop is sure
  // to meet an empty slot. A block left out here is simply not found by untrack() later.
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
  // An empty slot ends the probe chain: the block was never tracked, or was forgotten by
  // resetAllocStats().
  if (!liveBlock[slot]) return;
  --stats.live;
  stats.liveBytes -= liveSize[slot];
  liveBlock[slot] = nullptr;
  for (std::size_t next = (slot + 1) & (SLOTS - 1); liveBlock[next];
       next = (next + 1) & (SLOTS - 1)) {
    // With the hole at 5 and an entry at 7, home 6 stays, because its probe starts after the hole.
    // Home 4 or 5 moves to 5, as a search would otherwise stop at the hole; 7 becomes the new
    // hole. The second form of the test covers a run that wraps past the table's end.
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
  // With a countdown of 3, two calls pass and the third brings it to 0 and fails. If persistent
  // was set, failing then refuses each later call before the countdown is looked at.
  if (failCountdown > 0 && --failCountdown == 0) {
    failing = failPersistent;
    ++stats.failed;
    return true;
  }
  return false;
}

// One allocation of the module's, of size bytes, made by allocate() unless
// it is to fail; old is the block that a realloc replaces.
template <class Allocate>
[[maybe_unused]] void *watchedAllocation(std::size_t size, void *old, Allocate allocate) {
  // A refused realloc returns before touching old, which stays allocated and tracked, as after a
  // real failure.
  if (failThisOne()) return nullptr;
  void *block = allocate();
  // A null result normally means that realloc left old alone, so old stays tracked; with size 0
  // null can also mean that old was freed. Removing old before adding block leaves a single entry
  // with the new size when realloc returns the same address.
  if (block || size == 0) untrack(old);
  track(block, size);
  return block;
}

#ifdef _WIN32
void *watchedMalloc(size_t size) {
  if (!watching) return runtimeMalloc(size);
  return watchedAllocation(size, nullptr, [=] { return runtimeMalloc(size); });
}

void *watchedCalloc(size_t count, size_t size) {
  if (!watching) return runtimeCalloc(count, size);
  return watchedAllocation(count * size, nullptr, [=] { return runtimeCalloc(count, size); });
}

void *watchedRealloc(void *old, size_t size) {
  if (!watching) return runtimeRealloc(old, size);
  return watchedAllocation(size, old, [=] { return runtimeRealloc(old, size); });
}

void watchedFree(void *block) {
  if (watching) untrack(block);
  runtimeFree(block);
}
#endif

}  // namespace

bool allocWatchAvailable() { return ZORVO_ALLOC_WATCH != 0; }

void markObjectsBefore() {
  objectsBefore().clear();
#ifdef __linux__
  dl_iterate_phdr(rememberObject, nullptr);
#elif defined(_WIN32)
  for (HMODULE module : loadedModules())
    objectsBefore().push_back(reinterpret_cast<uintptr_t>(module));
#endif
}

void adoptNewObjects() {
  // Starts the ranges afresh, so on Linux a second load replaces the first one's code instead of
  // adding to it.
  moduleCodeCount = 0;
#ifdef __linux__
  dl_iterate_phdr(adoptIfNew, nullptr);
#elif defined(_WIN32) && ZORVO_ALLOC_WATCH
  const std::vector<uintptr_t> &before = objectsBefore();
  for (HMODULE module : loadedModules())
    if (std::find(before.begin(), before.end(), reinterpret_cast<uintptr_t>(module)) == before.end())
      watchImports(module);
#endif
}

void watchModuleAllocations(bool on) { watching = on; }

AllocStats allocStats() { return stats; }

void resetAllocStats() {
  // The table and stats.live must be cleared together, because track() and untrack() rely on the
  // count. liveSize can keep old values: it is read only for occupied slots.
  std::memset(liveBlock, 0, sizeof liveBlock);
  stats = {};
}

void failModuleAllocationAt(long n, bool persistent) {
  // Zero or a negative n leaves the countdown off, and clearing failing ends an earlier persistent
  // run. The countdown moves only on watched module calls.
  failCountdown = n > 0 ? n : 0;
  failPersistent = persistent;
  failing = false;
}

}  // namespace simhost

#if ZORVO_ALLOC_WATCH && defined(__linux__)
// glibc's own allocator, under its exported second names.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void __libc_free(void *block);

namespace vw = simhost;

void *malloc(size_t size) {
  // The return address has to be taken in the wrapper itself; inside a helper it would point back
  // into this wrapper. Testing watching first spares unwatched calls the range search.
  if (!vw::watching || !vw::fromModule(__builtin_return_address(0))) return __libc_malloc(size);
  return vw::watchedAllocation(size, nullptr, [=] { return __libc_malloc(size); });
}

void *calloc(size_t count, size_t size) {
  if (!vw::watching || !vw::fromModule(__builtin_return_address(0)))
    return __libc_calloc(count, size);
  // The product serves only as the recorded size. If it overflows, calloc returns null and track()
  // records nothing.
  return vw::watchedAllocation(count * size, nullptr, [=] { return __libc_calloc(count, size); });
}

void *realloc(void *old, size_t size) {
  if (!vw::watching || !vw::fromModule(__builtin_return_address(0)))
    return __libc_realloc(old, size);
  return vw::watchedAllocation(size, old, [=] { return __libc_realloc(old, size); });
}

void free(void *block) {
  // The caller is not checked, since a block the module allocated may be freed by other code;
  // untrack() ignores blocks it does not know.
  if (vw::watching) vw::untrack(block);
  __libc_free(block);
}
}
#endif
