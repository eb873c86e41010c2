// Heap allocation for the module, with a seam that lets tests make the Nth
// allocation fail, so every "cannot allocate" path is reached by a test.
#pragma once

#include <cstddef>

namespace sliders {

void *allocBytes(std::size_t size);
void freeBytes(void *block);

// A heap copy of text, or none when text is none or the allocation fails.
char *copyText(const char *text);

// Test control: the nth allocation from now fails (1 = the next one) and
// the ones after it succeed again; 0 turns failing off.
void failAllocationAt(int n);
// Number of allocations asked for since the process started.
long allocationCount();

}  // namespace sliders
