#include "overlay/multidrag.h"

#include <cmath>

#include "bank/keying.h"
#include "bank/pairs.h"
#include "bank/selection.h"
#include "host/services.h"

namespace sliders {

namespace {

bool inDrag(const SliderBank &bank, int slider) {
  for (int k = 0; k < bank.dragCount; ++k)
    if (bank.dragSpans[k].slider == slider) return true;
  return false;
}

// Adds slider i's span; a slider without an envelope is left out. Its
// value is read from the envelope once, as the dragged slider's is.
void addSpan(SliderBank *bank, int i, int leader, int dx) {
  SliderEntry &entry = bank->entries[i];
  const EnvelopeId envelope = entryEnvelope(entry);
  if (!envelope || bank->dragCount >= MAX_SLIDERS) return;
  if (!(entry.flags & ENTRY_CAPTURED)) {
    entry.value = host.envelopes->evaluate(envelope, bank->evalTime);
    entry.flags |= ENTRY_CAPTURED;
  }
  const double ratio = valuePerPixel(*bank, entry);
  const KeyBounds bounds = keyBounds(*bank, entry);
  bank->dragSpans[bank->dragCount++] = {envelope,    entry.value + dx * ratio / bank->trackLength,
                                        ratio,       bounds.low,
                                        bounds.high, i,
                                        leader,      flipsInMirror(entry) ? -1.0 : 1.0};
}

// The dragged slider and the selected ones first, then their partners.
void beginDrag(SliderBank *bank, int s, int dx) {
  bank->dragCount = 0;
  const bool group = (bank->flags & BANK_MULTI_SELECT) && isSelected(*bank, s);
  for (int i = 0; i < bank->count; ++i)
    if (i == s || (group && isSelected(*bank, i))) addSpan(bank, i, -1, dx);
  for (int k = 0; k < bank->dragCount; ++k) {
    if (bank->dragSpans[k].leader >= 0) break;
    if (!(bank->flags & BANK_SYMMETRY)) continue;
    const int partner = partnerOf(*bank, bank->dragSpans[k].slider);
    if (partner >= 0 && !inDrag(*bank, partner)) addSpan(bank, partner, k, dx);
  }
  for (int k = 0; k < bank->dragCount; ++k)
    if (bank->dragSpans[k].slider == s) bank->valueDragOffset = bank->dragSpans[k].base;
  bank->moveLatched = 1;
}

}  // namespace

double valuePerPixel(const SliderBank &bank, const SliderEntry &entry) {
  const double ratio = (entry.rangeMax - entry.rangeMin) / bank.trackLength;
  if (std::isfinite(ratio)) return ratio;
  return (entry.rangeMax / 2 - entry.rangeMin / 2) / bank.trackLength * 2;
}

bool dragsSeveral(const SliderBank &bank, int s) {
  if ((bank.flags & BANK_MULTI_SELECT) && isSelected(bank, s)) return true;
  return (bank.flags & BANK_SYMMETRY) && partnerOf(bank, s) >= 0;
}

// A partner takes its leader's value as the leader shows it after this
// step (its span comes after its leader's); a value that is not finite is
// not keyed.
void dragSeveral(SliderBank *bank, int s, int dx) {
  if (!bank->moveLatched) beginDrag(bank, s, dx);
  keyDragSpans(bank, dx);
}

}  // namespace sliders
