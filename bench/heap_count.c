/* The benchmark program's own malloc family, counting each allocation and
 * the bytes of every block and passing it on to the C library's allocator.
 * Defining these functions in the program replaces them for every library
 * it loads, so that every block the free below releases was counted when
 * it was made. */
#include "heap_count.h"

#include <errno.h>
#include <malloc.h>
#include <stddef.h>

extern void *__libc_malloc(size_t size);
extern void *__libc_calloc(size_t count, size_t size);
extern void *__libc_realloc(void *block, size_t size);
extern void *__libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void *block);

static unsigned long allocations;
static int weighing;
static long bytes, peak;

static void countOne(void) { __atomic_fetch_add(&allocations, 1, __ATOMIC_RELAXED); }

static void *held(void *block) {
  if (!block || !__atomic_load_n(&weighing, __ATOMIC_RELAXED)) return block;
  const long now = __atomic_add_fetch(&bytes, (long)malloc_usable_size(block), __ATOMIC_RELAXED);
  long most = __atomic_load_n(&peak, __ATOMIC_RELAXED);
  while (now > most &&
         !__atomic_compare_exchange_n(&peak, &most, now, 1, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
  }
  return block;
}

static void released(void *block) {
  if (block && __atomic_load_n(&weighing, __ATOMIC_RELAXED))
    __atomic_sub_fetch(&bytes, (long)malloc_usable_size(block), __ATOMIC_RELAXED);
}

unsigned long heapAllocations(void) { return __atomic_load_n(&allocations, __ATOMIC_RELAXED); }
void heapPeakBegin(void) {
  __atomic_store_n(&bytes, 0, __ATOMIC_RELAXED);
  __atomic_store_n(&peak, 0, __ATOMIC_RELAXED);
  __atomic_store_n(&weighing, 1, __ATOMIC_RELAXED);
}

long heapPeakEnd(void) {
  __atomic_store_n(&weighing, 0, __ATOMIC_RELAXED);
  return __atomic_load_n(&peak, __ATOMIC_RELAXED);
}

void *malloc(size_t size) {
  countOne();
  return held(__libc_malloc(size));
}

void *calloc(size_t count, size_t size) {
  countOne();
  return held(__libc_calloc(count, size));
}

void *realloc(void *block, size_t size) {
  countOne();
  /* The old block is counted out first: realloc may free it. */
  released(block);
  void *moved = __libc_realloc(block, size);
  if (!moved && size) return held(block); /* the old block stays */
  return held(moved);
}

void *memalign(size_t alignment, size_t size) {
  countOne();
  return held(__libc_memalign(alignment, size));
}

void *aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void **block, size_t alignment, size_t size) {
  if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void *made = memalign(alignment, size);
  if (!made && size) return ENOMEM;
  *block = made;
  return 0;
}

void free(void *block) {
  released(block);
  __libc_free(block);
}
