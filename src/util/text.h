// Bounded text copies and saturating number conversions shared by the
// bank, the overlay and the panel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sliders {

// Copies at most capacity - 1 characters of source into field and always
// terminates it; a none source gives the empty text.
void copyBounded(char *field, std::size_t capacity, const char *source);

template <std::size_t N>
void copyBounded(char (&field)[N], const char *source) {
  copyBounded(field, N, source);
}

// double to integer: truncation toward zero, NaN to 0, out-of-range values
// held at the type's limits.
int32_t saturateToInt32(double value);
int16_t saturateToInt16(double value);

}  // namespace sliders
