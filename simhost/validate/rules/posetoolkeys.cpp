/*
 * Judges a gesture on a tool-row handle by comparing the keys snapshotted before and after it, and
 * returns the first fault as text. A hidden row and a copy must leave the keys alone, while a
 * tween or a paste is followed channel by channel through its time, its binding and its own rule.
 * The RememberedPose passed in carries state between calls: a copy refills it and a later paste is
 * judged against it, so gestures must be judged in the order they were made.
 */
#include "simhost/validate/rules/posetoolkeys.h"

#include <algorithm>

namespace simhost::validate {

namespace {

// The times of the keys of a channel that are new, changed or gone.
std::vector<double> changedTimes(const std::vector<Key> &was, const std::vector<Key> &now) {
  // A key changed in place is missing from both sides, so its time is listed twice: a key at 2
  // going from value 1 to 3 gives 2, 2. A key moved from 2 to 4 gives 4, 2, so a move shows at
  // both times.
  std::vector<double> times;
  auto missingFrom = [&](const std::vector<Key> &from, const std::vector<Key> &in) {
    for (const Key &key : from)
      if (std::none_of(in.begin(), in.end(), [&](const Key &k) { return sameKey(k, key); }))
        times.push_back(key.time);
  };
  missingFrom(now, was);
  missingFrom(was, now);
  return times;
}

// Both comparisons are strict, so a key exactly at the time counts for neither side.
bool hasKeyOn(const std::vector<Key> &keys, double time, bool before) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const Key &k) { return before ? k.time < time : k.time > time; });
}

}  // namespace

std::string poseToolFault(const Profile &profile, Host &host, int instance, HandleRole role,
                          bool shown, const std::string &by, const KeySnapshot &before,
                          const KeySnapshot &after, RememberedPose &pose) {
  Scene &scene = host.scene();
  if (!shown) return keysChangedFault(scene, before, after, by, "a hidden tool row does nothing");
  if (role == HandleRole::CopyPose) {
    // Judged before the pose is touched, so a copy that changed keys leaves the earlier remembered
    // pose in place.
    if (std::string f = keysChangedFault(scene, before, after, by, "a copy changes no envelope");
        !f.empty())
      return f;
    ++pose.copies;
    pose.paths.clear();
    pose.values.clear();
    void *data = host.instanceData(instance);
    const InstanceView view = profile.inspect(data);
    for (int s = 0; s < static_cast<int>(view.sliders.size()); ++s) {
      const ChannelId channel = view.sliders[static_cast<std::size_t>(s)].channel;
      // A slider without a live channel adds neither a path nor a value, which keeps the two lists
      // in step.
      if (!channel || !scene.channel(channel)) continue;
      pose.paths.push_back(profile.poseTools.rememberedPath(data, s));
      const Envelope *envelope = scene.envelope(scene.channelEnvelope(channel));
      pose.values.push_back(envelope ? envelope->evaluate(host.time()) : 0);
    }
    return {};
  }
  const InstanceView view = profile.inspect(host.instanceData(instance));
  // Times are compared exactly further down, so this must be the same double the tool keyed at;
  // the messages print 17 digits so that two unequal doubles also read as unequal.
  const double time = role == HandleRole::Tween ? view.evalTime : host.time();
  for (const ChannelKeys &now : after) {
    const auto was = std::find_if(before.begin(), before.end(),
                                  [&](const ChannelKeys &k) { return k.channel == now.channel; });
    if (was == before.end()) continue;
    const std::vector<double> times = changedTimes(was->keys, now.keys);
    if (times.empty()) continue;
    const std::string channel = "channel \"" + scene.channelPath(now.channel) + "\"";
    for (double t : times)
      if (t != time)
        return by + " wrote a key of " + channel + " at " + numberText(t, 17) +
               "; it keys only at the time " + numberText(time, 17);
    const bool bound = std::find(view.boundChannels.begin(), view.boundChannels.end(),
                                 now.channel) != view.boundChannels.end();
    if (!bound) return by + " keyed " + channel + ", which no slider of its instance holds";
    if (role == HandleRole::Tween) {
      // Looks at the keys from before the gesture, so that nothing the tween wrote can vouch for
      // it.
      for (bool side : {true, false})
        if (!hasKeyOn(was->keys, time, side))
          return by + " keyed " + channel + ", which has no key " + (side ? "before" : "after") +
                 " the time " + numberText(time, 17) + "; a tween keys only between two keys";
      ++pose.tweened;
    } else {
      const auto slider =
          std::find_if(view.sliders.begin(), view.sliders.end(),
                       [&](const SliderView &s) { return s.channel == now.channel; });
      const std::vector<std::string> names = profile.poseTools.rememberedPath(
          host.instanceData(instance), static_cast<int>(slider - view.sliders.begin()));
      // The whole list of names must equal one that a copy stored; sharing a single name is not
      // enough.
      if (std::find(pose.paths.begin(), pose.paths.end(), names) == pose.paths.end())
        return by + " keyed " + channel + ", whose names no copy remembered (" +
               std::to_string(pose.paths.size()) + " remembered)";
      ++pose.pasted;
    }
  }
  return {};
}

}  // namespace simhost::validate
