/* The benchmark program's own malloc family, counting each allocation and
 * passing it on to the C library's allocator. Defining malloc, free,
 * calloc and realloc in the program replaces them for every library it
 * loads; the other allocation functions stay the C library's and hand out
 * blocks of the same heap, which the free below releases as before. */
#include "heap_count.h"

#include <stddef.h>

extern void *__libc_malloc(size_t size);
extern void *__libc_calloc(size_t count, size_t size);
extern void *__libc_realloc(void *block, size_t size);
extern void __libc_free(void *block);

static unsigned long allocations;

static void countOne(void) { __atomic_fetch_add(&allocations, 1, __ATOMIC_RELAXED); }

unsigned long heapAllocations(void) { return __atomic_load_n(&allocations, __ATOMIC_RELAXED); }

void *malloc(size_t size) {
  countOne();
  return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) {
  countOne();
  return __libc_calloc(count, size);
}

void *realloc(void *block, size_t size) {
  countOne();
  return __libc_realloc(block, size);
}

void free(void *block) { __libc_free(block); }
