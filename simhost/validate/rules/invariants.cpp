/*
 * Checks rules that must hold for instances, drawings, envelopes and list rows after whatever was
 * done to them, and returns a text naming the first breach, or an empty one. Instances are read
 * through Profile::inspect and compared with the host's scene. The checks on keys work from
 * snapshots: the caller takes one with keySnapshot before an action and one after it, over the
 * same channels, and passes both. The functions keep no state between calls, so each result
 * describes the host as it was at that moment.
 */
#include "simhost/validate/rules/invariants.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace simhost::validate {

namespace {

// Comparing bytes makes a NaN equal to an identical NaN and tells 0.0 from -0.0; == would do the
// opposite in both cases.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Null when the snapshot has no entry for the channel. The pointer leads into the snapshot, which
// must outlive its use.
const ChannelKeys *keysOf(const KeySnapshot &snapshot, ChannelId channel) {
  for (const ChannelKeys &held : snapshot)
    if (held.channel == channel) return &held;
  return nullptr;
}

// Whether any bound slider on channel, in an instance that clamps drags,
// holds value within its range; true too when no slider can judge it.
bool withinSomeRange(const Profile &profile, Host &host, ChannelId channel, double value) {
  // Stays false when no slider holds the channel, and the function then returns true, since there
  // is no range to break.
  bool judged = false;
  for (int i = 0; i < static_cast<int>(host.instanceCount()); ++i) {
    const InstanceView view = profile.inspect(host.instanceData(i));
    // Channels and ranges run in parallel, and the loop ends with the shorter of the two.
    for (std::size_t s = 0; s < view.boundChannels.size() && s < view.boundRanges.size(); ++s) {
      if (view.boundChannels[s] != channel) continue;
      const auto [lo, hi] = view.boundRanges[s];
      // One unclamped instance, or one range with a NaN end, is enough to allow every value on
      // this channel.
      if (!view.clamped || std::isnan(lo) || std::isnan(hi)) return true;
      judged = true;
      // One range that fits is enough: 5 passes with sliders of 0 .. 1 and 0 .. 10 on the same
      // channel. Ordering the ends lets a reversed range of 10 .. 0 accept it too, while a NaN
      // value fails both comparisons.
      if (value >= std::min(lo, hi) && value <= std::max(lo, hi)) return true;
    }
  }
  return !judged;
}

}  // namespace

bool sameKey(const Key &a, const Key &b) {
  // Compared field by field, as a memcmp of the whole struct would also compare any padding
  // between the fields.
  return sameBits(a.time, b.time) && sameBits(a.value, b.value) && a.shape == b.shape &&
         sameBits(a.tension, b.tension) && sameBits(a.continuity, b.continuity) &&
         sameBits(a.bias, b.bias);
}

std::string numberText(double value, int digits) {
  // At 17 digits the longest result has 24 characters, so it fits, and such a text reads back as
  // the same double. 0.1 then shows as 0.10000000000000001.
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

// Checks the instance's own fields first, then its subscriptions in both directions: each bound
// channel must have one, and no listed channel may have more than the sliders on it.
std::string instanceFault(const Profile &profile, Host &host, int index,
                          const std::vector<ChannelId> &channels) {
  void *instance = host.instanceData(index);
  const InstanceView view = profile.inspect(instance);
  const std::string which = "instance " + std::to_string(index) + ": ";
  if (view.count < 0 || view.count > profile.maxSliders)
    return which + "count " + std::to_string(view.count) + " outside 0.." +
           std::to_string(profile.maxSliders);
  if (!view.slotsPastCountEmpty)
    return which + "a slot past count " + std::to_string(view.count) + " is not empty";
  // With 3 sliders the selection must be 0, 1 or 2. With none, any selection that is not negative
  // passes.
  if (view.selected < 0 || (view.count > 0 && view.selected >= view.count))
    return which + "selected " + std::to_string(view.selected) + " outside the " +
           std::to_string(view.count) + " sliders";
  if (!view.textsTerminated) return which + "a text field is not terminated within its size";
  if (!view.pathsWhole)
    return which + "a slider's path holds a none name or is not ended by an empty slot";
  if (!view.geometryFinite) return which + "the panel geometry holds a non-finite number";
  Scene &scene = host.scene();
  for (ChannelId channel : view.boundChannels) {
    const ChannelRecord *record = scene.channel(channel);
    if (!record) return which + "a slider holds a channel that no longer exists";
    // A subscription belongs to the instance when its data pointer is the instance's own record,
    // so those of other instances on the same channel do not count.
    const bool subscribed = std::any_of(record->subscribers.begin(), record->subscribers.end(),
                                        [&](const auto &s) { return s.data == instance; });
    if (!subscribed)
      return which + "a bound slider's channel \"" + scene.channelPath(channel) +
             "\" has no subscription";
  }
  // This pass finds subscriptions left behind, so it goes through the caller's channels and not
  // just the bound ones: a channel let go of but still subscribed shows as 1 subscription for 0
  // sliders.
  for (ChannelId channel : channels) {
    const ChannelRecord *record = scene.channel(channel);
    // The caller's list may name channels that have since been removed; they have no subscribers
    // to count.
    if (!record) continue;
    const auto subscriptions = std::count_if(record->subscribers.begin(), record->subscribers.end(),
                                             [&](const auto &s) { return s.data == instance; });
    const auto sliders = std::count(view.boundChannels.begin(), view.boundChannels.end(), channel);
    // Fewer subscriptions than sliders is allowed: two sliders on one channel may share one, but
    // one slider with two is a fault.
    if (subscriptions > sliders)
      return which + "channel \"" + scene.channelPath(channel) + "\" has " +
             std::to_string(subscriptions) + " subscriptions for " + std::to_string(sliders) +
             " bound sliders";
  }
  return {};
}

std::string instancesFault(const Profile &profile, Host &host,
                           const std::vector<ChannelId> &channels) {
  // Stops at the first faulty instance, so later ones are not reported until that one is put
  // right.
  for (int i = 0; i < static_cast<int>(host.instanceCount()); ++i)
    if (std::string fault = instanceFault(profile, host, i, channels); !fault.empty()) return fault;
  return {};
}

std::string drawingFault(const DisplayList &list) {
  // The index in the message is the call's place in this viewport's list, which leads back to the
  // command that drew it.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DrawCommand &command = list[i];
    for (const DrawPoint &point : command.points)
      for (double coordinate : point)
        if (!std::isfinite(coordinate))
          return "viewport " + std::to_string(list.view()) + ", drawing call " + std::to_string(i) +
                 ": coordinate " + numberText(coordinate);
    for (float component : command.color)
      if (!std::isfinite(component))
        return "viewport " + std::to_string(list.view()) + ", drawing call " + std::to_string(i) +
               ": colour " + numberText(component);
  }
  return {};
}

std::string keysFault(Scene &scene, const std::vector<ChannelId> &channels) {
  for (ChannelId channel : channels) {
    // Tested before the envelope is asked for, because the list may hold channels that no longer
    // exist.
    if (!scene.channel(channel)) continue;
    const Envelope *envelope = scene.envelope(scene.channelEnvelope(channel));
    if (!envelope) continue;
    // Only the value is tested; the key's time is used just to say where it lies.
    for (const Key &key : envelope->keys())
      if (!std::isfinite(key.value))
        return "channel \"" + scene.channelPath(channel) + "\": key at " + numberText(key.time) +
               " has value " + numberText(key.value);
  }
  return {};
}

// Leaves out channels that are gone or have no envelope, so a missing entry means no envelope,
// while an entry without keys means an empty one.
KeySnapshot keySnapshot(Scene &scene, const std::vector<ChannelId> &channels) {
  KeySnapshot snapshot;
  for (ChannelId channel : channels) {
    if (!scene.channel(channel)) continue;
    if (const Envelope *envelope = scene.envelope(scene.channelEnvelope(channel)))
      snapshot.push_back({channel, envelope->keys()});
  }
  return snapshot;
}

std::string keysChangedFault(Scene &scene, const KeySnapshot &before, const KeySnapshot &after,
                             const std::string &by, const std::string &rule) {
  for (const ChannelKeys &now : after) {
    const ChannelKeys *was = keysOf(before, now.channel);
    // A channel whose envelope appeared only after the first snapshot has nothing to be compared
    // with and is passed over, as is one that is missing from the later snapshot.
    if (!was) continue;
    // The sizes must be compared first, since this form of std::equal trusts the second range to
    // be as long as the first.
    const bool same = was->keys.size() == now.keys.size() &&
                      std::equal(was->keys.begin(), was->keys.end(), now.keys.begin(), sameKey);
    if (!same)
      return by + " changed the keys of channel \"" + scene.channelPath(now.channel) + "\" (" +
             std::to_string(was->keys.size()) + " keys before, " + std::to_string(now.keys.size()) +
             " after); " + rule;
  }
  return {};
}

std::string keyedOutOfRangeFault(const Profile &profile, Host &host, const KeySnapshot &before,
                                 const KeySnapshot &after, const std::string &by) {
  for (const ChannelKeys &now : after) {
    const ChannelKeys *was = keysOf(before, now.channel);
    if (!was) continue;
    for (const Key &key : now.keys) {
      // A key that was there before, bit for bit, is not blamed on this action even if it lies out
      // of range. A key whose time or value changed counts as new and is judged.
      const bool kept = std::any_of(was->keys.begin(), was->keys.end(),
                                    [&](const Key &k) { return sameKey(k, key); });
      if (!kept && !withinSomeRange(profile, host, now.channel, key.value))
        return "channel \"" + host.scene().channelPath(now.channel) + "\": " + by + " keyed " +
               numberText(key.value) + " at " + numberText(key.time) +
               ", outside the range of every slider that holds it, in an instance that is not "
               "unclamped";
    }
  }
  return {};
}

// The item whose group holds the channel nearest above it, or none.
ItemId channelOwner(Scene &scene, ChannelId channel, const std::vector<ItemId> &items) {
  // Climbs from the channel's own group towards the root and stops at the first group that belongs
  // to a listed item, so for nested items the inner one is the owner.
  for (GroupId g = scene.channelParent(channel); g; g = scene.groupParent(g))
    for (ItemId item : items)
      if (scene.itemGroup(item) == g) return item;
  return nullptr;
}

std::string ownItemsFault(const Profile &profile, Host &host, const std::vector<ItemId> &items,
                          long &checked) {
  Scene &scene = host.scene();
  for (int i = 0; i < static_cast<int>(host.instanceCount()); ++i) {
    const InstanceView view = profile.inspect(host.instanceData(i));
    const std::string which = "instance " + std::to_string(i) + ", slider ";
    for (std::size_t s = 0; s < view.sliders.size(); ++s) {
      const SliderView &slider = view.sliders[s];
      // A slider without a live channel or a live item has no pair to compare, so it is skipped
      // and not added to checked.
      if (!slider.channel || !scene.channel(slider.channel)) continue;
      if (!slider.item || !scene.item(slider.item)) continue;
      ++checked;
      const ItemId owner = channelOwner(scene, slider.channel, items);
      // Compared by id, because two items may bear the same name.
      if (owner == slider.item) continue;
      const std::string kept = scene.itemName(slider.item);
      const std::string holder = owner ? scene.itemName(owner) : "";
      return which + std::to_string(s) + " keeps to the item \"" + kept +
             "\" but holds channel \"" + scene.channelPath(slider.channel) + "\" of " +
             (!owner           ? std::string("no item")
              : holder == kept ? "another item of that name"
                               : "the item \"" + holder + "\"");
    }
  }
  return {};
}

std::string sharedChannelFault(const Profile &profile, Host &host, long &checked) {
  Scene &scene = host.scene();
  for (int i = 0; i < static_cast<int>(host.instanceCount()); ++i) {
    const InstanceView view = profile.inspect(host.instanceData(i));
    // Counts only instances with at least two bound channels, where sharing is possible at all, so
    // that the total shows how often the rule was really tried.
    if (view.boundChannels.size() >= 2) ++checked;
    for (std::size_t s = 0; s < view.sliders.size(); ++s) {
      const ChannelId channel = view.sliders[s].channel;
      if (!channel || !scene.channel(channel)) continue;
      // Starting after s compares each pair once: three sliders give 0 and 1, 0 and 2, 1 and 2.
      for (std::size_t t = s + 1; t < view.sliders.size(); ++t)
        if (view.sliders[t].channel == channel)
          return "instance " + std::to_string(i) + ": sliders " + std::to_string(s) + " and " +
                 std::to_string(t) + " both hold channel \"" + scene.channelPath(channel) + "\"";
    }
  }
  return {};
}

// Compares two views at the precision of asStored and pixel, so that differences lost in that
// rounding do not count as changes. A slider's channel is not compared itself; it only decides
// whether its item and label may differ.
std::string storedChange(const InstanceView &before, const InstanceView &after) {
  auto was = [](const std::string &what, const std::string &from, const std::string &to) {
    return what + " went from " + from + " to " + to;
  };
  // Values are narrowed to float and compared as printed text, so two that print alike count as
  // equal and a NaN matches a NaN.
  auto asStored = [](double v) { return numberText(static_cast<float>(v)); };
  auto pixel = [](double v) {
    // Held in the 16-bit range first and then cut towards zero: 40000 becomes 32767, 12.7 becomes
    // 12 and -3.9 becomes -3.
    return std::to_string(static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)));
  };
  if (before.title != after.title)
    return was("the title", "\"" + before.title + "\"", "\"" + after.title + "\"");
  if (before.count != after.count)
    return was("the count", std::to_string(before.count), std::to_string(after.count));
  if (before.flags != after.flags)
    return was("the flags", std::to_string(before.flags), std::to_string(after.flags));
  if (before.collapsed != after.collapsed)
    return was("collapsed", std::to_string(before.collapsed), std::to_string(after.collapsed));
  if (asStored(before.width) != asStored(after.width))
    return was("the width", asStored(before.width), asStored(after.width));
  if (pixel(before.x) != pixel(after.x) || pixel(before.y) != pixel(after.y))
    return was("the position", pixel(before.x) + ", " + pixel(before.y),
               pixel(after.x) + ", " + pixel(after.y));
  if (std::memcmp(before.titleColor, after.titleColor, sizeof after.titleColor) != 0)
    return "the title colour changed";
  // The views may list different numbers of sliders; those past the shorter list are not compared.
  for (std::size_t s = 0; s < before.sliders.size() && s < after.sliders.size(); ++s) {
    const SliderView &a = before.sliders[s], &b = after.sliders[s];
    const std::string slider = "slider " + std::to_string(s) + "'s ";
    // A slider that had no channel and now has one may take a new item and label with it. Its
    // range, colour and flags must still be unchanged.
    const bool foundAgain = !a.channel && b.channel;
    if (a.item != b.item && !foundAgain) return slider + "item changed";
    if (asStored(a.rangeMin) != asStored(b.rangeMin) ||
        asStored(a.rangeMax) != asStored(b.rangeMax))
      return was(slider + "range", asStored(a.rangeMin) + " .. " + asStored(a.rangeMax),
                 asStored(b.rangeMin) + " .. " + asStored(b.rangeMax));
    if (std::memcmp(a.color, b.color, sizeof a.color) != 0) return slider + "colour changed";
    if (a.flags != b.flags)
      return was(slider + "flags", std::to_string(a.flags), std::to_string(b.flags));
    if (a.label != b.label && !foundAgain)
      return was(slider + "label", "\"" + a.label + "\"", "\"" + b.label + "\"");
  }
  return {};
}

// Returns the index of the first differing entry, or -1 when the streams are equal.
long firstDifference(const ValueStream &a, const ValueStream &b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // The kinds must match before the values are compared, because std::get below throws when b
    // holds another alternative.
    if (a[i].index() != b[i].index()) return static_cast<long>(i);
    const bool same = std::visit(
        [&](const auto &v) -> bool {
          using T = std::decay_t<decltype(v)>;
          const T &w = std::get<T>(b[i]);
          if constexpr (std::is_same_v<T, float>)
            return std::memcmp(&v, &w, sizeof v) == 0;
          else
            return v == w;
        },
        a[i]);
    if (!same) return static_cast<long>(i);
  }
  // When one stream is the beginning of the other, the difference lies just past the shorter:
  // lengths 5 and 7 give 5.
  return a.size() == b.size() ? -1 : static_cast<long>(common);
}

std::string listRowsFault(const std::string &list, int count,
                          const std::function<const char *(int)> &rowText, int size, int most) {
  const std::string which = "list \"" + list + "\": ";
  if (count < 0 || count > most)
    return which + "row count " + std::to_string(count) + " outside 0.." + std::to_string(most);
  // Rows outside the list are asked for on purpose, so rowText must cope with negative and huge
  // numbers. It may answer null for any row.
  std::vector<int> rows{-1, -1000, INT_MIN, count, count + 1, most, INT_MAX};
  for (int row = 0; row < count; ++row) rows.push_back(row);
  for (int row : rows) {
    const char *text = rowText(row);
    // strnlen reads at most size bytes and returns size when it finds no terminator among them.
    // With a size of 8, a text of 7 characters passes and 8 characters without an end is a fault.
    if (text && strnlen(text, static_cast<std::size_t>(size)) == static_cast<std::size_t>(size))
      return which + "the text of row " + std::to_string(row) + " is not terminated within its " +
             std::to_string(size) + " bytes";
  }
  return {};
}

}  // namespace simhost::validate
