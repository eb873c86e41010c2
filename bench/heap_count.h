// Counts the program's heap allocations: every malloc, calloc and realloc
// of the process, whoever asks (operator new, the standard library, the
// module, the host), so that a benchmark can tell how many a call makes;
// and the bytes they hold, so that it can tell the most a call held at once.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Allocations made since the program started.
unsigned long heapAllocations(void);

// Bytes the heap's blocks hold now (as the allocator sizes them), and the
// most they held since the last heapResetPeak.
long heapBytes(void);
long heapPeakBytes(void);
void heapResetPeak(void);

#ifdef __cplusplus
}
#endif
