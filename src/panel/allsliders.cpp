#include "panel/allsliders.h"

#include "bank/bank.h"
#include "host/services.h"
#include "panel/actions.h"
#include "panel/values.h"
#include "util/text.h"

namespace sliders {

namespace {

// The unit a slider's range is shown in; degrees win over percent.
uint32_t shownUnit(const SliderEntry &entry) {
  if (entry.flags & ENTRY_DEGREES) return ENTRY_DEGREES;
  return entry.flags & ENTRY_PERCENT;
}

// The channel's own name, without its group's: the host's for a bound
// slider, the path's last name for an unbound one; none when neither has one.
const char *channelOwnName(const SliderEntry &entry) {
  if (entry.channel && host.channels) return host.channels->channelName(entry.channel);
  return entry.pathCount > 0 ? entry.path[entry.pathCount - 1] : nullptr;
}

}  // namespace

void onApplyRangeToAll(PanelControl *, void *userData) {
  auto *bank = static_cast<SliderBank *>(userData);
  if (bank->selected < 0 || bank->selected >= bank->count) return;
  const SliderEntry &model = bank->entries[bank->selected];
  for (int i = 0; i < bank->count; ++i) {
    SliderEntry &entry = bank->entries[i];
    if (shownUnit(entry) != shownUnit(model)) continue;
    entry.rangeMin = model.rangeMin;
    entry.rangeMax = model.rangeMax;
  }
}

void onShortLabels(PanelControl *, void *userData) {
  auto *bank = static_cast<SliderBank *>(userData);
  for (int i = 0; i < bank->count; ++i) {
    SliderEntry &entry = bank->entries[i];
    const char *name = channelOwnName(entry);
    if ((entry.flags & ENTRY_CUSTOM_LABEL) || !name || !name[0]) continue;
    copyBounded(entry.label, name);
    entry.flags |= ENTRY_CUSTOM_LABEL;
  }
  measureLabelWidths(bank);
  if (bank->selected >= 0 && bank->selected < bank->count) refreshSliderControls(bank);
  redraw(bank->selectedList);
}

}  // namespace sliders
