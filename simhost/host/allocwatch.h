// Watches the heap calls a loaded module makes, from outside the module: a
// counting core (allocwatch.cpp) and, by platform, the way the module's
// calls reach it (allocwatch_libc.cpp, allocwatch_imports.cpp).
//
// On Linux a program that calls these functions links, from the host's
// library, replacements of malloc, calloc, realloc and free: thin wrappers
// around glibc's own (__libc_malloc ...). Programs that call
// none of them (the benchmarks, with a malloc of their own) keep the C
// runtime's allocator untouched. A wrapper looks at its return address: a
// call made from the code of the objects loaded with the module (the module
// file and whatever it loaded itself) is the module's. Only those calls are
// counted, tracked until freed, or made to fail; the host's own allocations
// pass through untouched. A module that allocates through another route
// (mmap, its own arena) is not seen.
//
// On Windows a loaded module reaches the C runtime's malloc, calloc, realloc
// and free through its import address table: adoptNewObjects() points those
// entries of every newly loaded module at the same wrappers, so every call
// through them is the module's.
//
// Under AddressSanitizer the sanitizer owns malloc, so the wrappers are left
// out, allocWatchAvailable() is false and LeakSanitizer does the leak finding.
#pragma once

#include <cstddef>

namespace simhost {

// False when this build cannot watch the heap (sanitizer builds).
bool allocWatchAvailable();

// Records the code (on Windows, the heap imports) of every object loaded
// since markObjectsBefore() as the module's: call markObjectsBefore(), load
// the module, then adoptNewObjects().
void markObjectsBefore();
void adoptNewObjects();

// Starts and stops counting and tracking the module's allocations.
void watchModuleAllocations(bool on);

struct AllocStats {
  long calls = 0;       // allocation calls the module made while watched
  long failed = 0;      // of them, made to fail
  long live = 0;        // blocks the module allocated and has not freed
  std::size_t liveBytes = 0;
};
AllocStats allocStats();
// Forgets the live blocks and the counts (the blocks stay allocated).
void resetAllocStats();

// The nth module allocation from now fails (1 = the next one); with
// persistent set, every one after it fails too. 0 turns failing off.
void failModuleAllocationAt(long n, bool persistent);

}  // namespace simhost
