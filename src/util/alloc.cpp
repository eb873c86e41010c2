/*
 * Passes requests to malloc and counts each one, failed ones included; an armed countdown refuses
 * the request that brings it to zero. Text copies take the same route, so they count and can fail
 * too.
 */
#include "util/alloc.h"

#include <cstdlib>
#include <cstring>

namespace sliders {

namespace {
int allocationsUntilFailure = 0;
long allocationsMade = 0;
}  // namespace

void *allocBytes(std::size_t size) {
  ++allocationsMade;
  // Armed with 2, the first call leaves 1 and succeeds, the second reaches 0 and fails; 0 then
  // means disarmed.
  if (allocationsUntilFailure > 0 && --allocationsUntilFailure == 0) return nullptr;
  return std::malloc(size);
}

void freeBytes(void *block) { std::free(block); }

char *copyText(const char *text) {
  if (!text) return nullptr;
  std::size_t size = std::strlen(text) + 1;
  char *copy = static_cast<char *>(allocBytes(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

void failAllocationAt(int n) { allocationsUntilFailure = n > 0 ? n : 0; }

long allocationCount() { return allocationsMade; }

}  // namespace sliders
