// Counts the program's heap allocations: every malloc, calloc and realloc
// of the process, whoever asks (operator new, the standard library, the
// module, the host), so that a benchmark can tell how many a call makes.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Allocations made since the program started.
unsigned long heapAllocations(void);

#ifdef __cplusplus
}
#endif
