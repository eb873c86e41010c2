// Breaks one rule: a tween keys each slider it tweens a frame after the
// bank's time too, with the value it keyed at the bank's time.
#include "toolhandles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;
constexpr double FRAME = 1.0 / 30;

int lateAdjust(void *instance, const ToolEvent *event, int handle) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  const bool tween = isToolHandle(bank, handle, Tool::Tween);
  const int result = realAdjust(instance, event, handle);
  for (int i = 0; tween && i < bank->count; ++i) {
    const sliders::TweenSpan &span = bank->tweenSpans[i];
    if (span.between && span.envelope)
      hostEnvelopes->createKey(span.envelope, bank->evalTime + FRAME,
                               hostEnvelopes->evaluate(span.envelope, bank->evalTime));
  }
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceAdjustKeying(version, global, local, data, realAdjust, lateAdjust);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
