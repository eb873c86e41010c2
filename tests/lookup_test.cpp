// The look-ups made once per host call give exactly what the per-slider
// walks give, on generated scenes where names repeat at every level, with
// and without the memory their indexes need; a bank loaded or re-bound
// through them binds every slider as the walks would.
#include "bank/lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bank/binding.h"
#include "bank/paths.h"
#include "fixture.h"
#include "simhost/scene/savestate.h"

namespace {

using simhost::StoredValue;
using simhost::ValueStream;
using sliders::SliderBank;
using sliders::SliderEntry;

// Few names, so that items, groups and channels share them everywhere.
const char *const ITEM_NAMES[] = {"Rig", "Arm", "Rig2", "Face"};
const char *const GROUP_NAMES[] = {"Rig", "MorphGroup", "Arm", "Extra"};
const char *const CHANNEL_NAMES[] = {"Position.X", "Smile", "Arm", "Blink"};

template <std::size_t N>
const char *pick(std::mt19937 &random, const char *const (&names)[N]) {
  return names[random() % N];
}

// An identifier the reference host never issues (object type, a high index).
ItemId staleItem(int n) {
  return reinterpret_cast<ItemId>(static_cast<uintptr_t>((1u << 24) | (9000u + n)));
}

class LookupTest : public fixture::ModuleTest {
 protected:
  // Objects, bones, lights and cameras of repeated names; groups (some
  // nameless) under items and at the top level, nested up to three deep,
  // with channels of repeated names. The size crosses the lookup's inline
  // capacity for some seeds.
  void generateScene(unsigned seed) {
    host.destroyAllInstances();
    host.resetScene();
    std::mt19937 random(seed);
    const int objects = 2 + static_cast<int>(random() % (seed % 2 ? 40 : 8));
    for (int o = 0; o < objects; ++o) {
      ItemId object = scene().addObject(pick(random, ITEM_NAMES));
      addGroups(random, scene().itemGroup(object), 2);
      for (int b = static_cast<int>(random() % 4); b > 0; --b) {
        ItemId bone = scene().addBone(object, pick(random, ITEM_NAMES));
        addGroups(random, scene().itemGroup(bone), 1);
      }
    }
    for (int n = static_cast<int>(random() % 3); n > 0; --n) scene().addLight(pick(random, ITEM_NAMES));
    for (int n = static_cast<int>(random() % 3); n > 0; --n) scene().addCamera(pick(random, ITEM_NAMES));
    for (int n = static_cast<int>(random() % 5); n > 0; --n) addGroups(random, nullptr, 3);
  }

  void addGroups(std::mt19937 &random, GroupId parent, int depth) {
    for (int c = static_cast<int>(random() % 3); c > 0; --c)
      scene().addChannel(parent ? parent : scene().outermostGroup(), pick(random, CHANNEL_NAMES),
                         CHANNEL_TYPE_NUMBER);
    if (depth == 0) return;
    for (int g = static_cast<int>(random() % 3); g > 0; --g) {
      const char *name = random() % 8 == 0 ? nullptr : pick(random, GROUP_NAMES);
      addGroups(random, scene().addGroup(parent, name), depth - 1);
    }
  }

  std::vector<ChannelId> allChannels(GroupId group = nullptr) {
    std::vector<ChannelId> found;
    const GroupId own = group ? group : scene().outermostGroup();
    for (ChannelId c = scene().nextChannel(own, nullptr); c; c = scene().nextChannel(own, c))
      found.push_back(c);
    for (GroupId g = scene().nextGroup(group, nullptr); g; g = scene().nextGroup(group, g)) {
      std::vector<ChannelId> below = allChannels(g);
      found.insert(found.end(), below.begin(), below.end());
    }
    return found;
  }

  std::vector<ItemId> allItems() {
    std::vector<ItemId> items;
    for (ItemId object : scene().objects()) {
      items.push_back(object);
      for (ItemId bone : scene().bones(object)) items.push_back(bone);
    }
    items.insert(items.end(), scene().lights().begin(), scene().lights().end());
    items.insert(items.end(), scene().cameras().begin(), scene().cameras().end());
    return items;
  }

  // Every channel's own path, and the same path with one name changed to
  // another repeated name or to one that matches nothing.
  std::vector<std::vector<std::string>> pathsOf(const std::vector<ChannelId> &channels,
                                                std::mt19937 &random) {
    std::vector<std::vector<std::string>> paths;
    for (ChannelId c : channels) {
      char *slots[sliders::MAX_PATH_NAMES + 1] = {};
      const int count = sliders::capturePath(c, slots);
      std::vector<std::string> names(slots, slots + count);
      sliders::freePath(slots, count);
      paths.push_back(names);
      if (names.empty()) continue;
      std::size_t changed = random() % names.size();
      names[changed] = random() % 4 == 0 ? "Nowhere" : pick(random, GROUP_NAMES);
      paths.push_back(names);
    }
    return paths;
  }
};

ChannelId resolveNames(const std::vector<std::string> &names, sliders::SceneLookup *lookup) {
  std::vector<char *> slots;
  for (const std::string &name : names) slots.push_back(const_cast<char *>(name.c_str()));
  slots.push_back(nullptr);
  const int count = static_cast<int>(names.size());
  return lookup ? sliders::lookupPath(*lookup, slots.data(), count)
                : sliders::resolvePath(slots.data(), count);
}

// Each answer of one lookup against the walk; failAt makes that allocation
// of the lookup fail (0: none), so the answers come from the walks in part.
// Odd rounds ask about every other channel and item only: the rest are
// answered by the walks, and the shared walk may end early.
TEST_F(LookupTest, AnswersAsTheWalksOnGeneratedScenes) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    generateScene(seed);
    std::mt19937 random(seed);
    const std::vector<ChannelId> channels = allChannels();
    const std::vector<std::vector<std::string>> paths = pathsOf(channels, random);
    std::vector<ItemId> items = allItems();
    items.push_back(staleItem(static_cast<int>(seed)));
    for (int round = 0; round <= 7; ++round) {
      const int failAt = round / 2;
      const std::size_t step = round % 2 ? 2 : 1;
      SCOPED_TRACE("allocation failing: " + std::to_string(failAt) + ", asking every " +
                   std::to_string(step));
      sliders::SceneLookup lookup{};
      sliders::ItemAnswers answers{};
      sliders::failAllocationAt(failAt);
      for (const auto &names : paths)
        ASSERT_EQ(resolveNames(names, &lookup), resolveNames(names, nullptr)) << names.back();
      for (std::size_t i = 0; i < channels.size(); i += step)
        sliders::askChannelItem(answers, channels[i]);
      for (std::size_t i = 0; i < items.size(); i += step) sliders::askItemInScene(answers, items[i]);
      for (ChannelId c : channels)
        ASSERT_EQ(sliders::answerChannelItem(answers, c), sliders::findChannelItem(c));
      for (ItemId item : items)
        ASSERT_EQ(sliders::answerItemInScene(answers, item), sliders::itemInScene(item));
      sliders::failAllocationAt(0);
      sliders::endAnswers(answers);
      sliders::endLookup(lookup);
    }
  }
}

TEST_F(LookupTest, NothingAskedNeedsNoIndexAndNoWalk) {
  sliders::SceneLookup lookup{};
  sliders::ItemAnswers answers{};
  sliders::askChannelItem(answers, nullptr);
  sliders::askItemInScene(answers, nullptr);
  EXPECT_FALSE(sliders::answerChannelItem(answers, nullptr));
  EXPECT_FALSE(sliders::answerItemInScene(answers, nullptr));
  EXPECT_FALSE(sliders::lookupPath(lookup, nullptr, 0));
  EXPECT_FALSE(answers.walked);
  EXPECT_EQ(lookup.topGroupState, sliders::IndexState::NOT_BUILT);
  sliders::endAnswers(answers);
  sliders::endLookup(lookup);
}

// ---- Banks ----------------------------------------------------------------------

StoredValue i2(int16_t value) { return value; }
StoredValue i4(int32_t value) { return value; }
StoredValue fp(float value) { return value; }
StoredValue str(const std::string &text) { return text; }
StoredValue u4(ItemId item) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item)); }

// What a slider should hold, worked out with the per-slider walks.
struct Binding {
  ChannelId channel;
  ItemId item;
  bool operator==(const Binding &) const = default;
};

std::vector<Binding> bindingsOf(const SliderBank *bank) {
  std::vector<Binding> held;
  for (int i = 0; i < bank->count; ++i) held.push_back({bank->entries[i].channel, bank->entries[i].item});
  return held;
}

// The channel the names give under the item's own group, when the item is
// in the scene and owns it.
ChannelId channelUnderItem(const std::vector<std::string> &names, ItemId item) {
  std::vector<char *> slots;
  for (const std::string &name : names) slots.push_back(const_cast<char *>(name.c_str()));
  slots.push_back(nullptr);
  const ChannelId channel =
      sliders::resolvePathUnderItem(item, slots.data(), static_cast<int>(names.size()));
  return channel && sliders::itemInScene(item) && sliders::findChannelItem(channel) == item
             ? channel
             : nullptr;
}

std::vector<std::string> namesOf(const SliderEntry &entry) {
  return std::vector<std::string>(entry.path, entry.path + entry.pathCount);
}

bool holds(const std::vector<Binding> &bindings, ChannelId channel) {
  for (const Binding &binding : bindings)
    if (binding.channel == channel) return true;
  return false;
}

// How strongly an unbound slider claims a channel: through its own item
// (the stored item, in the scene, bearing the path's first name), by its
// path's names, or through its item's current name put first (the fallback).
enum class Strength { NONE, OWN_ITEM, BY_NAMES, FALLBACK };

struct Claim {
  Strength strength;
  ChannelId channel;
  ItemId owner;
};

// What the item owns among what the names give: their channel, else the
// one they name under the item's own group.
ChannelId ownChannel(const std::vector<std::string> &names, ItemId item) {
  const ChannelId channel = resolveNames(names, nullptr);
  if (channel && sliders::itemInScene(item) && sliders::findChannelItem(channel) == item)
    return channel;
  return channelUnderItem(names, item);
}

// The claim of an unbound slider of these names and item, by the walks.
Claim claimOf(std::vector<std::string> names, ItemId item, bool fallback) {
  const ChannelId byPath = resolveNames(names, nullptr);
  const char *name = item ? sliders::itemOwnerName(item) : nullptr;
  const bool namesake = !names.empty() && name && names[0] == name;
  if (namesake && sliders::itemInScene(item))
    return {Strength::OWN_ITEM, ownChannel(names, item), item};
  if (byPath) return {Strength::BY_NAMES, byPath, sliders::findChannelItem(byPath)};
  if (!fallback || names.empty() || !name || namesake) return {};
  names[0] = name;
  return {Strength::FALLBACK, ownChannel(names, item), item};
}

// The bank's bindings once the claims are granted: strongest first, then in
// slider order, never a channel another slider holds. copyFails marks the
// sliders whose fallback could not copy the new first name.
std::vector<Binding> granted(std::vector<Binding> held, const std::vector<Claim> &claims,
                             const std::vector<bool> &copyFails) {
  for (Strength strength : {Strength::OWN_ITEM, Strength::BY_NAMES, Strength::FALLBACK})
    for (std::size_t s = 0; s < held.size(); ++s) {
      const Claim &claim = claims[s];
      if (held[s].channel || claim.strength != strength || !claim.channel || copyFails[s] ||
          holds(held, claim.channel))
        continue;
      held[s] = {claim.channel, claim.owner};
    }
  return held;
}

// Claims of the bank's unbound sliders; none for the bound ones.
std::vector<Claim> claimsOf(const SliderBank *bank, const std::vector<ItemId> &items, bool fallback) {
  std::vector<Claim> claims;
  for (int s = 0; s < bank->count; ++s)
    claims.push_back(bank->entries[s].channel
                         ? Claim{}
                         : claimOf(namesOf(bank->entries[s]), items[s], fallback));
  return claims;
}

// Sliders whose claim was granted though an earlier slider claimed the same channel.
int outranking(const std::vector<Claim> &claims, const std::vector<Binding> &held) {
  int count = 0;
  for (std::size_t s = 0; s < held.size(); ++s)
    for (std::size_t t = 0; t < s && held[s].channel; ++t)
      count += claims[s].channel == held[s].channel && claims[t].channel == held[s].channel;
  return count;
}

class LookupBankTest : public LookupTest {
 protected:
  // A version-2 block of 64 sliders on the scene's channels, each path its
  // own or changed, each stored item the owner, another item, a stale one or none.
  ValueStream blockFor(std::mt19937 &random, std::vector<ItemId> &stored) {
    const std::vector<ChannelId> channels = allChannels();
    const std::vector<std::vector<std::string>> paths = pathsOf(channels, random);
    const std::vector<ItemId> items = allItems();
    ValueStream block = {i4(2), str("Generated"), i4(sliders::MAX_SLIDERS), i4(1), i4(0), fp(300),
                         i2(0), i2(0),            fp(1),                    fp(1), fp(1)};
    for (int s = 0; s < sliders::MAX_SLIDERS; ++s) {
      const std::vector<std::string> &names = paths[random() % paths.size()];
      for (const std::string &name : names) block.push_back(str(name));
      block.push_back(str(""));
      ItemId item = nullptr;
      switch (random() % 5) {
        case 0: item = sliders::findChannelItem(resolveNames(names, nullptr)); break;
        case 1: item = items[random() % items.size()]; break;
        case 2: item = staleItem(s); break;
        case 3: item = namesake(random, sliders::findChannelItem(resolveNames(names, nullptr))); break;
        default: break;
      }
      stored.push_back(item);
      block.push_back(u4(item));
      for (float value : {0.0f, 1.0f, 1.0f, 1.0f, 1.0f}) block.push_back(fp(value));
      block.push_back(i4(0));
      block.push_back(str("s" + std::to_string(s)));
    }
    return block;
  }

  // Another item of the same kind and name as item, as a cloned character
  // has; item itself when it has no namesake, none for none.
  ItemId namesake(std::mt19937 &random, ItemId item) {
    std::vector<ItemId> alike;
    for (ItemId other : allItems())
      if (item && other != item && scene().itemType(other) == scene().itemType(item) &&
          std::strcmp(scene().itemName(other), scene().itemName(item)) == 0)
        alike.push_back(other);
    return alike.empty() ? item : alike[random() % alike.size()];
  }

  // A new bank loaded from the block, with the failAt-th allocation of the
  // load failing (0: none).
  SliderBank *load(const ValueStream &block, int failAt = 0) {
    SliderBank *bank = newBank();
    EXPECT_TRUE(bank);
    simhost::StreamReader reader(block);
    sliders::failAllocationAt(failAt);
    EXPECT_EQ(host.handler().inst->load(bank, &reader.state()), nullptr);
    sliders::failAllocationAt(0);
    return bank;
  }

  // Gives some items other names, as the user would between two frames.
  void renameSomeItems(std::mt19937 &random) {
    for (ItemId item : allItems())
      if (random() % 3 == 0) scene().renameItem(item, pick(random, ITEM_NAMES));
  }
};

// The whole load runs with each of its allocations failing in turn: a
// failed index falls back to the walks, a failed name copy shortens the
// path, and either way each slider holds what the walks give for its path
// and stored item.
TEST_F(LookupBankTest, LoadBindsEverySliderAsTheWalks) {
  // Over all seeds: bound to their item's own channel, which the path names
  // for another item; bound though an earlier slider claimed the channel.
  int underItem = 0, outranked = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    generateScene(seed);
    std::mt19937 random(seed * 7);
    std::vector<ItemId> stored;
    const ValueStream block = blockFor(random, stored);
    const long before = sliders::allocationCount();
    SliderBank *bank = load(block);
    const long allocations = sliders::allocationCount() - before;
    for (long failAt = 0; failAt <= allocations; failAt += failAt < 8 ? 1 : 5) {
      SCOPED_TRACE("allocation failing: " + std::to_string(failAt));
      if (failAt > 0) {
        host.destroyAllInstances();
        bank = load(block, static_cast<int>(failAt));
      }
      std::vector<Binding> unbound;
      for (ItemId item : stored) unbound.push_back({nullptr, item});
      std::vector<Claim> claims;
      for (int s = 0; s < bank->count; ++s)
        claims.push_back(claimOf(namesOf(bank->entries[s]), stored[s], false));
      const std::vector<Binding> expected =
          granted(unbound, claims, std::vector<bool>(claims.size(), false));
      const std::vector<Binding> held = bindingsOf(bank);
      ASSERT_EQ(held, expected);
      if (failAt > 0) continue;
      outranked += outranking(claims, held);
      for (int s = 0; s < bank->count; ++s) {
        const SliderEntry &entry = bank->entries[s];
        underItem += entry.channel && entry.channel != sliders::resolvePath(entry.path, entry.pathCount);
      }
    }
  }
  EXPECT_GT(underItem, 0);
  EXPECT_GT(outranked, 0);
}

// Sliders left unbound by the load bind at the next time event, some of
// them through their item's new name, as the walks would bind them.
TEST_F(LookupBankTest, TimeEventRebindsEverySliderAsTheWalks) {
  // Over all seeds: the event bound these, left those unbound though their
  // path names a channel, bound these others to their item's own channel,
  // which their path (renamed by the fallback) names for another item, and
  // these through the fallback.
  int rebound = 0, refused = 0, underItem = 0, fallback = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    generateScene(seed);
    std::mt19937 random(seed * 11);
    std::vector<ItemId> stored;
    const ValueStream block = blockFor(random, stored);
    for (int failAt = 0; failAt <= 4; ++failAt) {
      SCOPED_TRACE("allocation failing: " + std::to_string(failAt));
      SliderBank *bank = load(block);
      std::mt19937 renaming(seed);
      renameSomeItems(renaming);
      const std::vector<Binding> before = bindingsOf(bank);
      std::vector<ItemId> items;
      std::vector<ChannelId> byPath;
      for (const Binding &binding : before) items.push_back(binding.item);
      for (int s = 0; s < bank->count; ++s)
        byPath.push_back(sliders::resolvePath(bank->entries[s].path, bank->entries[s].pathCount));
      const std::vector<Claim> claims = claimsOf(bank, items, true);

      sliders::failAllocationAt(failAt);
      host.sendEvent(MASTER_EVENT_TIME);
      sliders::failAllocationAt(0);
      // A fallback whose copy of the new first name failed binds nothing for now.
      std::vector<bool> copyFails;
      for (int s = 0; s < bank->count; ++s) {
        const char *name = sliders::itemOwnerName(items[s]);
        copyFails.push_back(claims[s].strength == Strength::FALLBACK &&
                            std::strcmp(bank->entries[s].path[0], name) != 0);
      }
      const std::vector<Binding> expected = granted(before, claims, copyFails);
      EXPECT_EQ(bindingsOf(bank), expected);
      for (int s = 0; s < bank->count; ++s) {
        if (before[s].channel) continue;
        rebound += expected[s].channel != nullptr;
        refused += byPath[s] && !expected[s].channel;
        const SliderEntry &entry = bank->entries[s];
        underItem += expected[s].channel &&
                     expected[s].channel != sliders::resolvePath(entry.path, entry.pathCount);
        fallback += claims[s].strength == Strength::FALLBACK && expected[s].channel;
      }
      generateScene(seed);
    }
  }
  EXPECT_GT(rebound, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(underItem, 0);
  EXPECT_GT(fallback, 0);
}

}  // namespace
