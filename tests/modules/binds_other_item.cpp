// Breaks one rule: at a time event, a slider whose channel went away binds
// to the first channel of the scene that has its channel's name, whichever
// item owns it, as a rebinding that matched names only would.
#include <cstring>

#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
double (*realEvent)(void *, const MasterAccess *) = nullptr;
const ChannelInfo *channels = nullptr;

ChannelId named(GroupId group, const char *name) {
  for (ChannelId c = channels->nextChannel(group, nullptr); c; c = channels->nextChannel(group, c))
    if (const char *n = channels->channelName(c); n && std::strcmp(n, name) == 0) return c;
  for (GroupId g = channels->nextGroup(group, nullptr); g; g = channels->nextGroup(group, g))
    if (ChannelId c = named(g, name)) return c;
  return nullptr;
}

// The channel's going away unbinds the slider that the rebinding bound.
int forget(void *data, ChannelId channel, int code) {
  auto *bank = static_cast<sliders::SliderBank *>(data);
  if (code == CHANNEL_EVENT_DESTROY)
    for (int i = 0; i < bank->count; ++i)
      if (bank->entries[i].channel == channel) bank->entries[i].channel = nullptr;
  return 0;
}

double rebindByName(void *instance, const MasterAccess *access) {
  const double result = realEvent(instance, access);
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  if (!access || access->eventCode != MASTER_EVENT_TIME || !bank) return result;
  for (int i = 0; i < bank->count && i < sliders::MAX_SLIDERS; ++i) {
    sliders::SliderEntry &entry = bank->entries[i];
    if (entry.channel || !entry.item || entry.pathCount <= 0 || !entry.path[entry.pathCount - 1])
      continue;
    if (ChannelId found = named(nullptr, entry.path[entry.pathCount - 1])) {
      entry.channel = found;
      channels->setChannelEvent(found, forget, bank);
    }
  }
  return result;
}
}  // namespace

int activateHandler(int version, GlobalFunc global, void *local, void *data) {
  const int status = replaceHandlerEntry(version, global, local, data, &MasterHandler::event,
                                         realEvent, rebindByName);
  if (status == AFUNC_OK) {
    channels = static_cast<const ChannelInfo *>(global(SERVICE_CHANNELS, GLOBAL_USE_TRANSIENT));
  }
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::activateHandler, wrapper::passInterface, wrapper::passGizmo);
