// The session's marks on sliders, never stored with the scene: the
// selection that Multi-Select's label clicks make, and the sliders that a
// Preview drag posed without keying. Both are bit sets over slider indices.
#pragma once

#include "bank/bank.h"

namespace sliders {

inline uint64_t sliderBit(int index) { return uint64_t{1} << index; }

inline bool isSelected(const SliderBank &bank, int index) {
  return index >= 0 && index < MAX_SLIDERS && (bank.selection & sliderBit(index)) != 0;
}

// Whether the bank has a selection that narrows what the explicit keying
// actions act on: Multi-Select on and at least one slider selected.
inline bool hasSelection(const SliderBank &bank) {
  return (bank.flags & BANK_MULTI_SELECT) && bank.selection != 0;
}

// Whether an explicit keying action acts on the slider: every slider
// without a selection, the selected ones with one.
inline bool actsOn(const SliderBank &bank, int index) {
  return !hasSelection(bank) || isSelected(bank, index);
}

// The same for a left/right pair: either slider selected puts the pair in.
inline bool actsOnPair(const SliderBank &bank, int a, int b) {
  return !hasSelection(bank) || isSelected(bank, a) || isSelected(bank, b);
}

inline void toggleSelected(SliderBank &bank, int index) {
  if (index >= 0 && index < MAX_SLIDERS) bank.selection ^= sliderBit(index);
}

inline bool isPreviewed(const SliderBank &bank, int index) {
  return index >= 0 && index < MAX_SLIDERS && (bank.previewed & sliderBit(index)) != 0;
}

inline void setPreviewed(SliderBank &bank, int index, bool on) {
  if (index < 0 || index >= MAX_SLIDERS) return;
  if (on) {
    bank.previewed |= sliderBit(index);
  } else {
    bank.previewed &= ~sliderBit(index);
  }
}

// The marks follow their sliders when two change places or one is removed
// (the later ones move down).
void swapSessionMarks(SliderBank &bank, int a, int b);
void removeSessionMarks(SliderBank &bank, int index);

}  // namespace sliders
