// Counts the program's heap allocations: every malloc, calloc and realloc
// of the process, whoever asks (operator new, the standard library, the
// module, the host), so that a benchmark can tell how many a call makes;
// and, on request, the bytes they hold, so that it can tell the most a call
// held at once.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Allocations made since the program started.
unsigned long heapAllocations(void);

// The most bytes the heap's blocks held at once (as the allocator sizes
// them) between heapPeakBegin and heapPeakEnd, beyond what they held at the
// beginning. Blocks are weighed only in between, so that nothing else pays.
void heapPeakBegin(void);
long heapPeakEnd(void);

#ifdef __cplusplus
}
#endif
