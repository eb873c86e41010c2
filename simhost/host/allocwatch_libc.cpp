// The heap watch on Linux: replacements of malloc, calloc, realloc and free
// that wrap glibc's own (__libc_malloc ...) and hand the module's calls,
// told by their return address in the module's code, to the counting core.
#ifdef __linux__
#include <link.h>

#include <cstddef>

#include "simhost/host/allocwatch.h"
#include "simhost/host/allocwatch_core.h"

// No replacements where a sanitizer owns malloc.
#if defined(__SANITIZE_ADDRESS__)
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

int rememberObject(dl_phdr_info *info, size_t, void *) {
  allocwatch::objectsBefore().push_back(info->dlpi_addr);
  return 0;
}

// The executable segments of an object loaded since markObjectsBefore().
int adoptIfNew(dl_phdr_info *info, size_t, void *) {
  for (std::uintptr_t base : allocwatch::objectsBefore())
    if (base == info->dlpi_addr) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    allocwatch::addModuleCode(begin, begin + segment.p_memsz);
  }
  return 0;
}

}  // namespace

bool allocWatchAvailable() { return ZORVO_ALLOC_WATCH != 0; }

void markObjectsBefore() {
  allocwatch::objectsBefore().clear();
  dl_iterate_phdr(rememberObject, nullptr);
}

void adoptNewObjects() {
  allocwatch::forgetModuleCode();
  dl_iterate_phdr(adoptIfNew, nullptr);
}

}  // namespace simhost

#if ZORVO_ALLOC_WATCH
// glibc's own allocator, under its exported second names.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void __libc_free(void *block);

namespace aw = simhost::allocwatch;

void *malloc(size_t size) {
  if (!aw::watching || !aw::fromModule(__builtin_return_address(0))) return __libc_malloc(size);
  return aw::watchedAllocation(size, nullptr, [=] { return __libc_malloc(size); });
}

void *calloc(size_t count, size_t size) {
  if (!aw::watching || !aw::fromModule(__builtin_return_address(0))) return __libc_calloc(count, size);
  return aw::watchedAllocation(count * size, nullptr, [=] { return __libc_calloc(count, size); });
}

void *realloc(void *old, size_t size) {
  if (!aw::watching || !aw::fromModule(__builtin_return_address(0))) return __libc_realloc(old, size);
  return aw::watchedAllocation(size, old, [=] { return __libc_realloc(old, size); });
}

void free(void *block) {
  if (aw::watching) aw::untrack(block);
  __libc_free(block);
}
}
#endif
#endif
