/*
 * Rewrites both of the bank's bit sets alike, so marks stay with their sliders when indices
 * change; an out-of-range index changes nothing.
 */
#include "bank/selection.h"

namespace sliders {

namespace {

uint64_t swapBits(uint64_t bits, int a, int b) {
  const bool atA = (bits & sliderBit(a)) != 0, atB = (bits & sliderBit(b)) != 0;
  // Also catches a == b; past here exactly one bit is set, so flipping both swaps them.
  if (atA == atB) return bits;
  return bits ^ sliderBit(a) ^ sliderBit(b);
}

// Drops bit index, moving the bits above it down by one.
uint64_t removeBit(uint64_t bits, int index) {
  const uint64_t below = bits & (sliderBit(index) - 1);
  // Removing index 1 from 1101 joins 1 and 110 into 111. The test avoids a shift by 64, which is
  // undefined.
  const uint64_t above = index + 1 < MAX_SLIDERS ? bits >> (index + 1) << index : 0;
  return below | above;
}

}  // namespace

void swapSessionMarks(SliderBank &bank, int a, int b) {
  if (a < 0 || b < 0 || a >= MAX_SLIDERS || b >= MAX_SLIDERS) return;
  bank.selection = swapBits(bank.selection, a, b);
  bank.previewed = swapBits(bank.previewed, a, b);
}

void removeSessionMarks(SliderBank &bank, int index) {
  if (index < 0 || index >= MAX_SLIDERS) return;
  bank.selection = removeBit(bank.selection, index);
  bank.previewed = removeBit(bank.previewed, index);
}

}  // namespace sliders
