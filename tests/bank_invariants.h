// What every bank holds, whatever block it was loaded from: used by the
// persistence tests and by the loader's fuzz target.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "bank/bank.h"
#include "bank/persist.h"
#include "simhost/scene/scene.h"

namespace invariants {

inline bool terminated(const char *field, std::size_t size) {
  return std::memchr(field, 0, size) != nullptr;
}

// Checks every path slot, not just those below pathCount, so a name pointer left behind by a
// removed slider is found even when the count is 0.
inline bool emptyEntry(const sliders::SliderEntry &entry) {
  for (const char *name : entry.path)
    if (name) return false;
  for (float component : entry.color)
    if (component != 0) return false;
  return !entry.channel && !entry.item && entry.pathCount == 0 && entry.rangeMin == 0 &&
         entry.rangeMax == 0 && entry.value == 0 && entry.flags == 0 && entry.label[0] == '\0';
}

// The count is checked first because it bounds the loop and indexes the final slot. A full path
// makes that last read path[MAX_PATH_NAMES], so the array needs one slot more than the limit.
inline std::string pathFault(const sliders::SliderEntry &entry) {
  if (entry.pathCount < 0 || entry.pathCount > sliders::MAX_PATH_NAMES)
    return "path count out of range";
  for (int i = 0; i < entry.pathCount; ++i) {
    if (!entry.path[i]) return "a missing path name";
    if (std::strlen(entry.path[i]) > static_cast<std::size_t>(sliders::PATH_NAME_READ_LIMIT))
      return "an overlong path name";
  }
  return entry.path[entry.pathCount] ? "no empty slot after the path" : "";
}

// Applies to slots in use. The range needs only finite ends: a minimum above the maximum is not
// reported.
inline std::string entryFault(const sliders::SliderEntry &entry) {
  if (!terminated(entry.label, sizeof entry.label)) return "label not terminated";
  if (!std::isfinite(entry.rangeMin) || !std::isfinite(entry.rangeMax)) return "range not finite";
  for (float component : entry.color)
    if (!std::isfinite(component)) return "colour not finite";
  if (entry.color[3] != 1.0f) return "alpha is not 1";
  return pathFault(entry);
}

// Subscriptions held on all the scene's channels.
inline std::size_t subscriptionCount(const simhost::Scene &scene) {
  std::size_t count = 0;
  // Channel handles are the numbers 1 to channelCount() cast to pointers; 0 is left out because it
  // stands for no channel.
  for (std::size_t handle = 1; handle <= scene.channelCount(); ++handle)
    count += scene.subscriberCount(reinterpret_cast<ChannelId>(static_cast<uintptr_t>(handle)));
  return count;
}

// Each bound slider's channel is live, held by no other slider and holds
// exactly one subscription (this bank's); no other channel holds one.
// Assumes the bank is the only subscriber in the scene.
inline std::string subscriptionFault(const sliders::SliderBank &bank, const simhost::Scene &scene) {
  std::set<ChannelId> bound;
  for (int i = 0; i < bank.count; ++i)
    if (bank.entries[i].channel && !bound.insert(bank.entries[i].channel).second)
      return "two sliders bound to one channel";
  for (ChannelId channel : bound)
    if (!scene.channel(channel)) return "a slider bound to a dead channel";
  for (std::size_t handle = 1; handle <= scene.channelCount(); ++handle) {
    const ChannelId channel = reinterpret_cast<ChannelId>(static_cast<uintptr_t>(handle));
    const std::size_t expected = bound.count(channel);
    if (scene.subscriberCount(channel) != expected)
      return "a subscription without its bound slider";
  }
  return "";
}

// The first broken rule, or "" when the bank is sound.
inline std::string bankFault(const sliders::SliderBank &bank, const simhost::Scene &scene) {
  // Must come before the slot loop and the subscription check, which both trust count as an index
  // limit.
  if (bank.count < 0 || bank.count > sliders::MAX_SLIDERS) return "count out of range";
  if (!terminated(bank.name, sizeof bank.name)) return "title not terminated";
  if (!std::isfinite(bank.width) || !std::isfinite(bank.x) || !std::isfinite(bank.y))
    return "geometry not finite";
  for (float component : bank.titleColor)
    if (!std::isfinite(component)) return "title colour not finite";
  if (bank.collapsed != 0 && bank.collapsed != 1) return "collapsed is neither 0 nor 1";
  for (int i = 0; i < sliders::MAX_SLIDERS; ++i) {
    const sliders::SliderEntry &entry = bank.entries[i];
    // With count 2, slots 0 and 1 must hold valid sliders and every slot from 2 up must be
    // completely empty.
    const std::string fault =
        i < bank.count ? entryFault(entry) : (emptyEntry(entry) ? "" : "a used slot past count");
    if (!fault.empty()) return "slider " + std::to_string(i) + ": " + fault;
  }
  return subscriptionFault(bank, scene);
}

}  // namespace invariants
