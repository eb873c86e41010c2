/*
 * Checks the state of the host's instances, their channel subscriptions, the drawn output and the
 * keys, and words the first breach as a text. instancesFault runs instanceFault over each instance
 * and stops at the first fault; drawingFault and keysFault stand alone. The list of channels comes
 * from the caller and may hold ids that have since been deleted, which the loops over it skip.
 */
#include "simhost/validate/invariants.h"

#include <algorithm>
#include <cmath>

namespace simhost::validate {

namespace {

// Six significant digits at most, and a non-finite value prints as inf or nan, which is what the
// fault texts need to show.
std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::string instanceFault(const Profile &profile, Host &host, int index,
                          const std::vector<ChannelId> &channels) {
  void *instance = host.instanceData(index);
  const InstanceView view = profile.inspect(instance);
  const std::string which = "instance " + std::to_string(index) + ": ";
  // The count is checked first because the slot and selection checks below are worded and decided
  // by it.
  if (view.count < 0 || view.count > profile.maxSliders)
    return which + "count " + std::to_string(view.count) + " outside 0.." + std::to_string(profile.maxSliders);
  if (!view.slotsPastCountEmpty) return which + "a slot past count " + std::to_string(view.count) + " is not empty";
  // With no sliders any selection from 0 up passes, since there is nothing to select; with 3
  // sliders only 0 to 2 do.
  if (view.selected < 0 || (view.count > 0 && view.selected >= view.count))
    return which + "selected " + std::to_string(view.selected) + " outside the " + std::to_string(view.count) + " sliders";
  if (!view.textsTerminated) return which + "a text field is not terminated within its size";
  if (!view.pathsWhole) return which + "a slider's path holds a none name or is not ended by an empty slot";
  if (!view.geometryFinite) return which + "the panel geometry holds a non-finite number";
  Scene &scene = host.scene();
  // First direction: a bound slider needs a live channel that lists this instance among its
  // subscribers. The instance's data pointer is what identifies it there.
  for (ChannelId channel : view.boundChannels) {
    const ChannelRecord *record = scene.channel(channel);
    if (!record) return which + "a slider holds a channel that no longer exists";
    const bool subscribed = std::any_of(record->subscribers.begin(), record->subscribers.end(),
                                        [&](const auto &s) { return s.data == instance; });
    if (!subscribed) return which + "a bound slider's channel \"" + scene.channelPath(channel) + "\" has no subscription";
  }
  // Second direction: subscriptions left behind on channels, including those no slider is bound to
  // any more. Two sliders on one channel allow up to two subscriptions; a third is a fault, while
  // a single one passes both loops.
  for (ChannelId channel : channels) {
    const ChannelRecord *record = scene.channel(channel);
    if (!record) continue;
    const auto subscriptions = std::count_if(record->subscribers.begin(), record->subscribers.end(),
                                             [&](const auto &s) { return s.data == instance; });
    const auto sliders = std::count(view.boundChannels.begin(), view.boundChannels.end(), channel);
    if (subscriptions > sliders)
      return which + "channel \"" + scene.channelPath(channel) + "\" has " + std::to_string(subscriptions) +
             " subscriptions for " + std::to_string(sliders) + " bound sliders";
  }
  return {};
}

std::string instancesFault(const Profile &profile, Host &host, const std::vector<ChannelId> &channels) {
  for (int i = 0; i < static_cast<int>(host.instanceCount()); ++i)
    if (std::string fault = instanceFault(profile, host, i, channels); !fault.empty()) return fault;
  return {};
}

// Every point and colour component must be finite; the fault names the viewport and the call's
// index in the list.
std::string drawingFault(const DisplayList &list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DrawCommand &command = list[i];
    for (const DrawPoint &point : command.points)
      for (double coordinate : point)
        if (!std::isfinite(coordinate))
          return "viewport " + std::to_string(list.view()) + ", drawing call " + std::to_string(i) +
                 ": coordinate " + number(coordinate);
    for (float component : command.color)
      if (!std::isfinite(component))
        return "viewport " + std::to_string(list.view()) + ", drawing call " + std::to_string(i) + ": colour " +
               number(component);
  }
  return {};
}

std::string keysFault(Scene &scene, const std::vector<ChannelId> &channels) {
  for (ChannelId channel : channels) {
    // A deleted channel, or one without an envelope, has no keys to check.
    if (!scene.channel(channel)) continue;
    const Envelope *envelope = scene.envelope(scene.channelEnvelope(channel));
    if (!envelope) continue;
    for (const Key &key : envelope->keys())
      if (!std::isfinite(key.value))
        return "channel \"" + scene.channelPath(channel) + "\": key at " + number(key.time) + " has value " +
               number(key.value);
  }
  return {};
}

}  // namespace simhost::validate
