/*
 * Words the outcome of a step for the status line. Key edits are read from the step's SceneChange,
 * by asking which keys were set at the current time; a panel session is read by comparing the
 * bank's outline before and after it. Nothing here alters the scene or keeps state between calls.
 */
#include "simhost/view/summary.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace simhost::view {

namespace {

std::string atFrame(int frame) { return " at frame " + std::to_string(frame); }

std::string counted(std::size_t n, const char *one, const char *many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Exact comparison is enough to tell an edit: range picks the two limits, otherwise the three
// colour components are compared.
bool sameLook(const SliderOutline &a, const SliderOutline &b, bool range) {
  if (range) return a.rangeMin == b.rangeMin && a.rangeMax == b.rangeMax;
  return std::equal(a.color, a.color + 3, b.color);
}

}  // namespace

std::string knobSummary(const SliderOutline &look, EnvelopeId envelope, const SceneChange &change,
                        double time, int frame) {
  for (const SceneChange::Keys &keys : change.keys) {
    if (keys.envelope != envelope) continue;
    // A change holding this envelope's entry alone, so that keysSetAt cannot count keys set on
    // other channels.
    SceneChange one;
    one.keys.push_back(keys);
    if (one.keysSetAt(time) == 0) break;
    // Times are floating point, so the key is found within 1e-9 rather than by equality.
    for (const simhost::Key &key : keys.after)
      if (std::fabs(key.time - time) < 1e-9)
        return look.label + " keyed " + shownValue(key.value, look.unit) + atFrame(frame);
  }
  return "no key changed" + atFrame(frame);
}

std::string keysSummary(const std::string &what, const SceneChange &change, double time,
                        int frame) {
  const std::size_t keys = change.keysSetAt(time);
  if (keys == 0) return "no key changed" + atFrame(frame);
  return what + ": " + counted(keys, "key", "keys") + atFrame(frame);
}

// Sliders are matched by channel, not by position, so one that only moved is not taken for one
// removed and one added.
std::string panelSummary(const BankOutline &before, const BankOutline &after,
                         const SceneChange *change) {
  std::vector<std::string> parts;
  std::size_t added = 0, removed = 0, labels = 0, ranges = 0, colours = 0;
  auto slotOf = [](const BankOutline &bank, ChannelId channel) {
    const auto at = std::find(bank.sliders.begin(), bank.sliders.end(), channel);
    return at == bank.sliders.end() ? -1 : static_cast<int>(at - bank.sliders.begin());
  };
  for (std::size_t s = 0; s < after.sliders.size(); ++s) {
    const int was = after.sliders[s] ? slotOf(before, after.sliders[s]) : -1;
    if (was < 0) {
      ++added;
      continue;
    }
    const SliderOutline &old = before.looks[static_cast<std::size_t>(was)], &now = after.looks[s];
    // Each comparison adds 0 or 1, so one slider can count under labels, ranges and colours at
    // once.
    labels += old.label != now.label;
    ranges += !sameLook(old, now, true);
    colours += !sameLook(old, now, false);
  }
  for (ChannelId channel : before.sliders) removed += channel && slotOf(after, channel) < 0;
  if (added) parts.push_back(counted(added, "slider added", "sliders added"));
  if (removed) parts.push_back(counted(removed, "slider removed", "sliders removed"));
  // Only sliders present on both sides are compared for order, so adding or removing one is no
  // reorder. From A B C to A C both lists are A C; from A B C to C A they differ, and the text
  // gives one removed and a reorder.
  std::vector<ChannelId> kept, keptBefore;
  for (ChannelId channel : after.sliders)
    if (channel && slotOf(before, channel) >= 0) kept.push_back(channel);
  for (ChannelId channel : before.sliders)
    if (channel && slotOf(after, channel) >= 0) keptBefore.push_back(channel);
  if (kept != keptBefore) parts.push_back("sliders reordered");
  if (ranges) parts.push_back(counted(ranges, "range", "ranges") + " changed");
  if (labels) parts.push_back(counted(labels, "label", "labels") + " changed");
  if (colours) parts.push_back(counted(colours, "colour", "colours") + " changed");
  if (before.title != after.title) parts.push_back("title changed");
  if (before.flags != after.flags) parts.push_back("options changed");
  // The change may be null, as Steps::end returns when the history had to start over. The count is
  // of channels, however many keys each has.
  if (change && !change->keys.empty())
    parts.push_back(counted(change->keys.size(), "channel keyed", "channels keyed"));
  if (parts.empty()) return "panel closed: nothing changed";
  std::string text = "panel closed: ";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
  return text;
}

}  // namespace simhost::view
