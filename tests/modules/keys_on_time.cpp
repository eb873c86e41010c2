// Breaks one rule: a time event writes a key, one above the value there,
// on the channel of the instance's first slider.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
double (*realEvent)(void *, const MasterAccess *) = nullptr;
const ChannelInfo *channels = nullptr;
const EnvelopeFuncs *envelopes = nullptr;

// The real event runs first and its result is returned unchanged, so a caller of the handler sees
// only the extra key. The slider must exist and be bound to a channel, and that channel must have
// an envelope, or no key is written.
double keyingEvent(void *instance, const MasterAccess *access) {
  const double result = realEvent(instance, access);
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  if (access && access->eventCode == MASTER_EVENT_TIME && bank && bank->count > 0 && bank->entries[0].channel) {
    const EnvelopeId envelope = channels->channelEnvelope(bank->entries[0].channel);
    // The curve is evaluated before the key is created, so the key is one above the old value: a
    // curve worth 3 at evalTime gets a key of 4.
    if (envelope) envelopes->createKey(envelope, bank->evalTime, envelopes->evaluate(envelope, bank->evalTime) + 1);
  }
  return result;
}
}  // namespace

int activateHandler(int version, GlobalFunc global, void *local, void *data) {
  const int status = realServer(0)(version, global, local, data);
  // The handler table and the two services are used only after the real activation succeeds.
  if (status == AFUNC_OK) {
    channels = static_cast<const ChannelInfo *>(global(SERVICE_CHANNELS, GLOBAL_USE_TRANSIENT));
    envelopes = static_cast<const EnvelopeFuncs *>(global(SERVICE_ENVELOPES, GLOBAL_USE_TRANSIENT));
    auto *handler = static_cast<MasterHandler *>(local);
    realEvent = handler->event;
    handler->event = keyingEvent;
  }
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::activateHandler, wrapper::passInterface, wrapper::passGizmo);
