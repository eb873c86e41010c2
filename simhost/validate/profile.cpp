#include "simhost/validate/profile.h"


#include "simhost/session/inspect.h"

namespace simhost::validate {

namespace {

// The most sliders a bank holds.
constexpr int MAX_SLIDERS = 64;

// The module's record, read through the host's one look inside it.
InstanceView inspectBank(const void *instance) {
  const BankRecordFacts facts = bankRecordFacts(instance);
  InstanceView view;
  view.count = facts.count;
  view.selected = facts.selected;
  view.slotsPastCountEmpty = facts.slotsPastCountEmpty;
  view.textsTerminated = facts.textsTerminated;
  view.pathsWhole = facts.pathsWhole;
  view.geometryFinite = facts.geometryFinite;
  view.boundChannels = facts.boundChannels;
  return view;
}

// ---- Random blocks ---------------------------------------------------------------

std::string randomText(std::mt19937_64 &random, std::size_t longest) {
  static const char pieces[] = "abcXYZ 09_%:/-.\xe9\xfc";
  std::uniform_int_distribution<std::size_t> length(0, longest);
  std::uniform_int_distribution<std::size_t> piece(0, sizeof pieces - 2);
  std::string text(length(random), ' ');
  for (char &c : text) c = pieces[piece(random)];
  if (random() % 4 == 0) text += "%s%d%n";
  return text.size() > longest ? text.substr(0, longest) : text;
}

// The names a slider stores for a channel: its groups below the outermost
// top-level one, then the channel.
std::vector<std::string> storedNames(const Scene &scene, ChannelId channel) {
  std::vector<std::string> names{scene.channelName(channel) ? scene.channelName(channel) : ""};
  std::vector<GroupId> groups;
  for (GroupId g = scene.channelParent(channel); g; g = scene.groupParent(g)) groups.push_back(g);
  if (groups.size() >= 2) groups.pop_back();
  for (GroupId g : groups) names.insert(names.begin(), scene.groupName(g) ? scene.groupName(g) : "");
  return names;
}

void collect(const Scene &scene, GroupId group, std::vector<ChannelId> &out) {
  for (ChannelId c = scene.nextChannel(group, nullptr); c; c = scene.nextChannel(group, c))
    out.push_back(c);
  for (GroupId g = scene.nextGroup(group, nullptr); g; g = scene.nextGroup(group, g))
    collect(scene, g, out);
}

ValueStream randomBankBlock(std::mt19937_64 &random, const Scene &scene) {
  std::vector<ChannelId> channels;
  collect(scene, nullptr, channels);
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  auto unit = [&]() { return static_cast<float>(real(0, 1)); };
  const int count = static_cast<int>(random() % (MAX_SLIDERS + 1));

  ValueStream block{int32_t(2), randomText(random, 255), int32_t(count),
                    int32_t(random() % 2 ? 1 : static_cast<uint32_t>(random())),
                    int32_t(random() % 2), static_cast<float>(real(0, 2000)),
                    int16_t(real(-400, 2000)), int16_t(real(-400, 2000)), unit(), unit(), unit()};
  for (int i = 0; i < count; ++i) {
    const int kind = static_cast<int>(random() % 4);
    uint32_t item = 0;
    if (kind < 2 && !channels.empty()) {  // a channel of the scene
      ChannelId channel = channels[random() % channels.size()];
      for (const std::string &name : storedNames(scene, channel)) block.emplace_back(name);
      if (kind == 1) item = static_cast<uint32_t>(random());  // owned by another item
    } else if (kind == 2) {  // names that match nothing
      for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
        block.emplace_back(randomText(random, 40) + "?");
    }
    block.emplace_back(item);
    block.emplace_back(static_cast<float>(real(-10, 0)));
    block.emplace_back(static_cast<float>(real(0, 10)));
    block.emplace_back(unit());
    block.emplace_back(unit());
    block.emplace_back(unit());
    block.emplace_back(int32_t(random() % 32));
    block.emplace_back(randomText(random, 79));
  }
  return block;
}

}  // namespace

const Profile &slidersProfile() {
  static const Profile profile{
      "zorvo_Sliders",
      SERVER_CLASS_HANDLER,
      SERVER_CLASS_INTERFACE,
      SERVER_CLASS_GIZMO,
      MODULE_DESCRIPTOR_SYMBOL,
      MODULE_SYNC,
      MODULE_VERSION,
      MODULE_MACHINE,
      4,
      SERVER_API_VERSION,
      {0, 3, 5, 1000000},
      {
          {SERVICE_MESSAGES, false},
          {SERVICE_TIME, false},
          {SERVICE_ITEMS, false},
          {SERVICE_INSTANCE_UPDATE, true},
          {SERVICE_CHANNELS, true},
          {SERVICE_ENVELOPES, false},
          {SERVICE_INTERFACE_INFO, true},
          {SERVICE_VIEWPORTS, true},
          {SERVICE_PANELS, true},
          {SERVICE_SCENE, true},
      },
      {{SERVICE_PANELS, false}},
      "Can't get global",
      "Tiny Allocation Failed",
      MASTER_TYPE_SCENE,
      2,
      false,
      11,
      MAX_SLIDERS,
      1.10,
      1.25,
      50,
      inspectBank,
      randomBankBlock,
      3,
      4,
      {"All Channels", "Selected Channels", "Add Channel", "Move Up", "Move Down", "Remove Channel",
       "Range Min", "Range Max", "Label", "Panel Name", "Color Preset", "#13", "#2", 15,
       {"Auto Key", "Range", "Key Marks", "Pose Key"}},
  };
  return profile;
}

}  // namespace simhost::validate
