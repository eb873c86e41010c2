// What must hold after anything a host or a user does: each instance's
// record within its bounds and its subscriptions matching its bound
// sliders, every drawn coordinate finite, every key value finite; keys
// changed only by what may change them, and a drag's keys within the
// dragged slider's range; list row texts terminated within their buffer.
// Each returns an empty text when all holds, or what broke.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "simhost/host/displaylist.h"
#include "simhost/host/host.h"
#include "simhost/validate/profile.h"

namespace simhost::validate {

// Whether two keys are the same, bit for bit.
bool sameKey(const Key &a, const Key &b);

// A number for a message, in at most digits significant digits.
std::string numberText(double value, int digits = 6);

std::string instanceFault(const Profile &profile, Host &host, int index,
                          const std::vector<ChannelId> &channels);
std::string instancesFault(const Profile &profile, Host &host,
                           const std::vector<ChannelId> &channels);
std::string drawingFault(const DisplayList &list);
std::string keysFault(Scene &scene, const std::vector<ChannelId> &channels);

// Every key of each channel that has an envelope, to compare before and
// after something was done.
struct ChannelKeys {
  ChannelId channel;
  std::vector<Key> keys;
};
using KeySnapshot = std::vector<ChannelKeys>;
KeySnapshot keySnapshot(Scene &scene, const std::vector<ChannelId> &channels);

// The first channel, among those in both snapshots, whose keys differ; by
// names what changed them, rule what may.
std::string keysChangedFault(Scene &scene, const KeySnapshot &before, const KeySnapshot &after,
                             const std::string &by,
                             const std::string &rule =
                                 "only a knob drag, a key button or a panel "
                                 "action may");

// A key that is new or changed since before and lies outside the range of
// every slider bound to its channel in an instance that holds drags to the
// range (ranges holding NaN hold nothing); by names what keyed it.
std::string keyedOutOfRangeFault(const Profile &profile, Host &host, const KeySnapshot &before,
                                 const KeySnapshot &after, const std::string &by = "a drag");

// Sliders keep to their own items: a bound slider whose item is in the
// scene holds a channel that item owns. items is every item of the scene;
// checked counts the sliders judged.
std::string ownItemsFault(const Profile &profile, Host &host, const std::vector<ItemId> &items,
                          long &checked);

// No two sliders of one instance hold one channel. checked counts the
// instances with two or more bound sliders judged.
std::string sharedChannelFault(const Profile &profile, Host &host, long &checked);

// The first part of what an instance stores (title, flags, panel geometry
// as stored, colours, each slider's item, range, colour, flags and label)
// that differs between two views of it, named; empty when none does. A
// slider that found its channel again in between may hold another item
// and label; everything else of it is compared.
std::string storedChange(const InstanceView &before, const InstanceView &after);

// Where two stored blocks first differ, or -1.
long firstDifference(const ValueStream &a, const ValueStream &b);

// The texts of a list control's rows, through the module's count and
// row-text callbacks as a host calls them: every row and rows out of range.
// Each must be terminated within size bytes; the count within 0..most.
std::string listRowsFault(const std::string &list, int count,
                          const std::function<const char *(int)> &rowText, int size, int most);

}  // namespace simhost::validate
