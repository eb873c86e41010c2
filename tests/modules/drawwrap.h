// For modules that draw one thing wrong: the real draw, run with a field
// of the bank's sliders changed for the draw and put back after it.
#pragma once

#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

inline void (*realDraw)(void *, DrawAccess *) = nullptr;

// change gives the value the field holds while the real draw runs.
template <typename Field, typename Change>
void drawChanged(void *instance, DrawAccess *access, Field sliders::SliderEntry::*field,
                 Change change) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  Field kept[sliders::MAX_SLIDERS];
  const int count = bank->count < sliders::MAX_SLIDERS ? bank->count : sliders::MAX_SLIDERS;
  for (int i = 0; i < count; ++i) {
    kept[i] = bank->entries[i].*field;
    bank->entries[i].*field = change(*bank, bank->entries[i]);
  }
  realDraw(instance, access);
  for (int i = 0; i < count; ++i) bank->entries[i].*field = kept[i];
}

}  // namespace wrapper
