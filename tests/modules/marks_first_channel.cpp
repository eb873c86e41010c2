// Breaks one rule: with key marks on, every slider's mark shows the key
// state of the first bound slider's channel, not its own, as a loop that
// read the wrong slider would.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
void (*realDraw)(void *, DrawAccess *) = nullptr;

// Only the marks read the channel itself; the rest of the draw asks only
// whether a slider has one, which stays as it was.
void drawMarksOfFirst(void *instance, DrawAccess *access) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  ChannelId channels[sliders::MAX_SLIDERS];
  ChannelId first = nullptr;
  const int count = bank->count < sliders::MAX_SLIDERS ? bank->count : sliders::MAX_SLIDERS;
  for (int i = 0; i < count; ++i) {
    channels[i] = bank->entries[i].channel;
    if (!first) first = channels[i];
    if (channels[i]) bank->entries[i].channel = first;
  }
  realDraw(instance, access);
  for (int i = 0; i < count; ++i) bank->entries[i].channel = channels[i];
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  const int status = realServer(2)(version, global, local, data);
  if (status == AFUNC_OK) {
    auto *funcs = static_cast<OverlayHandler *>(local)->funcs;
    realDraw = funcs->draw;
    funcs->draw = drawMarksOfFirst;
  }
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
