/*
 * Cuts text to its field and numbers to their type, so oversized input gives a shortened or limit
 * value instead of an overrun or undefined conversion.
 */
#include "util/text.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace sliders {

void copyBounded(char *field, std::size_t capacity, const char *source) {
  if (capacity == 0) return;
  // Looks at no more than capacity - 1 characters, so a longer source needs no terminator within
  // that span.
  std::size_t length = source ? strnlen(source, capacity - 1) : 0;
  if (length) std::memmove(field, source, length);
  field[length] = '\0';
}

namespace {
template <typename Int>
Int saturate(double value) {
  // NaN fails both comparisons below and would reach the cast, where its conversion is undefined.
  if (std::isnan(value)) return 0;
  constexpr double low = std::numeric_limits<Int>::min();
  constexpr double high = std::numeric_limits<Int>::max();
  if (value <= low) return std::numeric_limits<Int>::min();
  if (value >= high) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}
}  // namespace

int32_t saturateToInt32(double value) { return saturate<int32_t>(value); }
int16_t saturateToInt16(double value) { return saturate<int16_t>(value); }

}  // namespace sliders
