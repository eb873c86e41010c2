/*
 * Describes one module to the checks: its names and limits, where its overlay must draw each
 * handle, how it shows values, and random stored blocks to load into it. slidersProfile gathers
 * all this into one constant Profile whose function members point at the helpers above it. The
 * overlay helpers work from an InstanceView and share handlesOf for numbering and rowLine for
 * vertical places, so layout and numbering follow the same view. The block helpers first draw a
 * StoredBank and then write it out, which lets one random bank be written in two versions.
 */
#include "simhost/validate/profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "simhost/host/handles.h"
#include "simhost/session/inspect.h"
#include "simhost/session/panelnames.h"
#include "simhost/session/session.h"

namespace simhost::validate {

namespace {

// The most sliders a bank holds.
constexpr int MAX_SLIDERS = 64;

// Bank flags the checks look at.
constexpr uint32_t AUTO_KEY_BIT = 0x1;
// Bank and slider flags are separate words: 0x2 means this in a bank's flags but CAPTURED_BIT in a
// slider's.
constexpr uint32_t UNCLAMPED_BIT = 0x2;
constexpr uint32_t KEY_MARKS_BIT = 0x100;
// This and the next two are taken from an included header, so a change there reaches the checks
// too.
constexpr uint32_t POSE_KEY_BIT = POSE_KEY_FLAG;
constexpr uint32_t POSE_TOOLS_BIT = POSE_TOOLS_FLAG;
constexpr uint32_t MULTI_SELECT_BIT = MULTI_SELECT_FLAG;
constexpr uint32_t SYMMETRY_BIT = 0x10000;
constexpr uint32_t PREVIEW_BIT = 0x20000;
constexpr uint32_t KEY_CHANGED_BIT = 0x40000;
// Slider flags the checks look at.
constexpr uint32_t CAPTURED_BIT = 0x2;
constexpr uint32_t DEGREES_BIT = 0x4;
constexpr uint32_t PERCENT_BIT = 0x8;

// ---- Overlay layout ----------------------------------------------------------------

constexpr double ICON = 16;  // title icons and the title strip's height
// Vertical places are counted from the panel's top: the first row's line is at 36 and each further
// row 20 lower.
constexpr double FIRST_ROW = 36, ROW_SPACING = 20;
constexpr double KNOB_WIDTH = 8, KEY_BUTTON = 14;
// Buttons start this far above their row's line, so in the first row they begin at 36 - 13 = 23,
// clear of the title strip.
constexpr double BUTTON_ABOVE_ROW = 13;
// Both are counted from the track's end; 22 is 8 plus the button's width of 14, so the two buttons
// touch.
constexpr double PREV_AFTER_TRACK = 8, NEXT_AFTER_TRACK = 22;
constexpr double MARK_LEFT = 2, MARK_ABOVE_ROW = 8, MARK_SIZE = 6;
constexpr double VALUE_TEXT_RIGHT = 10;  // the value text ends this far left of the right edge
// The tool row takes the first row's line and moves the slider rows down by a row.
constexpr double COPY_LEFT = 10, PASTE_LEFT = 30, TWEEN_TRACK_LEFT = 56, TWEEN_TRACK_RIGHT = 16;

// Drawing truncates the panel origin to whole pixels.
double whole(double v) {
  // Cuts toward zero, so 10.9 gives 10 and -10.9 gives -10. The value is held to the range of a
  // 32-bit integer first, and a non-finite one becomes 0.
  return std::isfinite(v) ? std::trunc(std::clamp(v, -2147483648.0, 2147483647.0)) : 0;
}

// The first slider row is the first shown while the rows scroll.
double rowLine(const InstanceView &view, int slider) {
  // Example: y 50.7, tool row on, first shown row 2, slider 3 gives 50 + 36 + 20 + 20 = 126. The
  // result is meaningful only for a shown row; a slider above the first gets a line above it.
  const double toolRow = (view.flags & POSE_TOOLS_BIT) ? ROW_SPACING : 0;
  const int first = shownRowsOf(view.flags, view.rowsShown).first;
  return whole(view.y) + FIRST_ROW + toolRow + ROW_SPACING * (slider - first);
}

// The tween knob's left edge at rest: the track's centre.
// The mirror buttons' left edges from the panel's right edge, shown after
// the tween track (which they shorten) while the bank has a pair.
constexpr double MIRROR_LEFT_ONTO_RIGHT = 52, MIRROR_RIGHT_ONTO_LEFT = 34, MIRROR_ROOM = 44;

// Both are needed: the buttons sit in the tool row, and a bank without a pair has nothing to
// mirror.
bool showsMirrorButtons(const InstanceView &view) {
  return (view.flags & POSE_TOOLS_BIT) && view.paired;
}

double tweenKnobLeft(const InstanceView &view) {
  const double room = showsMirrorButtons(view) ? MIRROR_ROOM : 0;
  // The track is kept at least 1 wide for a narrow panel. At width 300 it is 300 - 56 - 16 = 228
  // and the knob starts 56 + 114 - 4 = 166 from the left; with mirror buttons it is 184 and the
  // knob starts at 144.
  const double track = std::max(1.0, view.width - TWEEN_TRACK_LEFT - TWEEN_TRACK_RIGHT - room);
  return whole(view.x) + TWEEN_TRACK_LEFT + track / 2 - KNOB_WIDTH / 2;
}

// Where a value lies on the track: held inside the range, with halved
// differences for a range wider than the largest double; the track's start
// for what is still not finite.
double knobCentre(const InstanceView &view, const SliderView &slider) {
  // For a range of 0 to 10, a track from 100 and 200 long, the value 12 is held to 10 and lands at
  // 300. A NaN value passes both comparisons unchanged, and an empty range divides by zero; both
  // end at the track's start through the last line.
  const double lo = slider.rangeMin, hi = slider.rangeMax;
  double v = slider.value;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  const double x = std::isfinite(hi - lo)
                       ? view.trackX + (v - lo) * (view.trackLength / (hi - lo))
                       : view.trackX + (v / 2 - lo / 2) * (view.trackLength / (hi / 2 - lo / 2));
  return std::isfinite(x) ? x : view.trackX;
}

// The instance's handles, numbered as the host's decoder says.
HandleMap handlesOf(const InstanceView &view) {
  // Built anew from the view for each question, because count, flags, collapse, scrolling and
  // pairing all affect the numbering. A handle number is therefore good only for the state it was
  // taken from.
  return {view.count, view.flags, view.collapsed == 1, shownRowsOf(view.flags, view.rowsShown),
          view.paired};
}

// Turns a handle number into a role and slider by testing each alternative of the decoded handle
// in turn. Handles that belong to no slider get -1, and a number the map does not know gives a
// default HandleKind.
HandleKind bankHandleKind(const InstanceView &view, int handle) {
  const std::optional<Handle> what = handlesOf(view).at(handle);
  if (!what) return {};
  if (const auto *slider = std::get_if<SliderHandle>(&*what)) {
    // Indexed by the enumerator's value, so this order must match SliderPart; the tool and panel
    // tables below depend on ToolPart and PanelPart in the same way.
    static const HandleRole roles[] = {HandleRole::Knob, HandleRole::PrevKey, HandleRole::NextKey};
    return {roles[static_cast<int>(slider->part)], slider->slider};
  }
  if (const auto *label = std::get_if<LabelHandle>(&*what))
    return {HandleRole::Label, label->slider};
  if (const auto *mirror = std::get_if<MirrorPart>(&*what))
    return {*mirror == MirrorPart::LeftOntoRight ? HandleRole::MirrorLeftOntoRight
                                                 : HandleRole::MirrorRightOntoLeft,
            -1};
  if (const auto *tool = std::get_if<ToolPart>(&*what)) {
    static const HandleRole tools[] = {HandleRole::CopyPose, HandleRole::PastePose,
                                       HandleRole::Tween};
    return {tools[static_cast<int>(*tool)], -1};
  }
  if (std::holds_alternative<ScrollPart>(*what)) return {HandleRole::ScrollThumb, -1};
  static const HandleRole panel[] = {HandleRole::Resize, HandleRole::Move, HandleRole::Collapse,
                                     HandleRole::Graph, HandleRole::PoseKey};
  // What is left must be a panel part; std::get throws if a new alternative is added to Handle
  // without a test above.
  return {panel[static_cast<int>(std::get<PanelPart>(*what))], -1};
}

// The decoder's name of a handle that kind describes; none for Unknown.
std::optional<Handle> handleOfKind(HandleKind kind) {
  // The reverse of bankHandleKind, so a new role needs an entry in both. There is no default case,
  // which lets a compiler warn about a role left out.
  switch (kind.role) {
    case HandleRole::Knob:
      return SliderHandle{kind.slider, SliderPart::Knob};
    case HandleRole::PrevKey:
      return SliderHandle{kind.slider, SliderPart::PrevKey};
    case HandleRole::NextKey:
      return SliderHandle{kind.slider, SliderPart::NextKey};
    case HandleRole::Resize:
      return PanelPart::Resize;
    case HandleRole::Move:
      return PanelPart::Move;
    case HandleRole::Collapse:
      return PanelPart::Collapse;
    case HandleRole::Graph:
      return PanelPart::Graph;
    case HandleRole::PoseKey:
      return PanelPart::PoseKey;
    case HandleRole::CopyPose:
      return ToolPart::Copy;
    case HandleRole::PastePose:
      return ToolPart::Paste;
    case HandleRole::Tween:
      return ToolPart::Tween;
    case HandleRole::ScrollThumb: return ScrollPart::Thumb;
    case HandleRole::Label: return LabelHandle{kind.slider};
    case HandleRole::MirrorLeftOntoRight: return MirrorPart::LeftOntoRight;
    case HandleRole::MirrorRightOntoLeft: return MirrorPart::RightOntoLeft;
    case HandleRole::Unknown:
      break;
  }
  return std::nullopt;
}

// Goes from role to Handle to number; -1 for an unknown role or a handle this view's map does not
// number.
int bankHandleIndex(const InstanceView &view, HandleKind kind) {
  const std::optional<Handle> what = handleOfKind(kind);
  const std::optional<int> index = what ? handlesOf(view).indexOf(*what) : std::nullopt;
  return index ? *index : -1;
}

bool bankShowsRow(const InstanceView &view, int slider) { return handlesOf(view).showsRow(slider); }

// Having a number is not enough: a handle can be in the map and still not be drawn, so the map is
// asked for both.
bool bankHandleShown(const InstanceView &view, int handle) {
  const HandleMap handles = handlesOf(view);
  const std::optional<Handle> what = handles.at(handle);
  return what && handles.shown(*what);
}

// Where the handle's icon must be drawn, or none when it is not shown or has no icon. Columns come
// from the truncated panel origin, or from the track for knobs and key buttons.
std::optional<Box> bankHandleIcon(const InstanceView &view, int handle) {
  const HandleKind kind = bankHandleKind(view, handle);
  const double left = whole(view.x), top = whole(view.y);
  // Takes the distance of the icon's left edge from the panel's right edge. At width 200 the title
  // icons start at 184, 168, 152 and 136, side by side without gaps.
  auto titleIcon = [&](double fromRight) {
    return Box{left + view.width - fromRight, top, ICON, ICON};
  };
  // The slider bound is tested here because the knob case indexes view.sliders with it.
  if (!bankHandleShown(view, handle) || kind.slider >= static_cast<int>(view.sliders.size()))
    return std::nullopt;
  // Handles without a slider never use this, so they get 0 instead of a row computed from -1.
  const double buttonTop = kind.slider >= 0 ? rowLine(view, kind.slider) - BUTTON_ABOVE_ROW : 0;
  const double trackEnd = view.trackX + view.trackLength;
  // The tool row stands on the first row's line, which rowLine leaves free by moving the sliders
  // down.
  const double toolTop = top + FIRST_ROW - BUTTON_ABOVE_ROW;
  switch (kind.role) {
    case HandleRole::Knob: {
      const SliderView &slider = view.sliders[static_cast<std::size_t>(kind.slider)];
      // Written as a negated comparison so that a NaN range is refused along with an empty or
      // reversed one.
      if (!(slider.rangeMax - slider.rangeMin > 0)) return std::nullopt;
      return Box{knobCentre(view, slider) - KNOB_WIDTH / 2, buttonTop, KNOB_WIDTH, ICON};
    }
    case HandleRole::PrevKey:
      return Box{trackEnd + PREV_AFTER_TRACK, buttonTop, KEY_BUTTON, KEY_BUTTON};
    case HandleRole::NextKey:
      return Box{trackEnd + NEXT_AFTER_TRACK, buttonTop, KEY_BUTTON, KEY_BUTTON};
    case HandleRole::Resize:
      return titleIcon(16);
    case HandleRole::Move:
      return Box{left, top, ICON, ICON};
    case HandleRole::Collapse:
      return titleIcon(32);
    case HandleRole::Graph:
      return titleIcon(48);
    case HandleRole::PoseKey:
      return titleIcon(64);
    case HandleRole::CopyPose:
      return Box{left + COPY_LEFT, toolTop, ICON, ICON};
    case HandleRole::PastePose:
      return Box{left + PASTE_LEFT, toolTop, ICON, ICON};
    case HandleRole::Tween:
      return Box{tweenKnobLeft(view), toolTop, KNOB_WIDTH, ICON};
    case HandleRole::MirrorLeftOntoRight:
      return Box{left + view.width - MIRROR_LEFT_ONTO_RIGHT, toolTop, ICON, ICON};
    case HandleRole::MirrorRightOntoLeft:
      return Box{left + view.width - MIRROR_RIGHT_ONTO_LEFT, toolTop, ICON, ICON};
    case HandleRole::ScrollThumb:  // a plain bar, no icon
    case HandleRole::Label:        // a text, not an icon
    case HandleRole::Unknown:
      return std::nullopt;
  }
  return std::nullopt;
}

// Gives the place whether or not the row is shown; the caller has to ask for that separately.
Box bankKeyMark(const InstanceView &view, int slider) {
  return {whole(view.x) + MARK_LEFT, rowLine(view, slider) - MARK_ABOVE_ROW, MARK_SIZE, MARK_SIZE};
}

// The right end of the text and its row's line. The horizontal place uses the panel's x as it is,
// without the truncation applied to the icons.
std::pair<double, double> bankValueTextAnchor(const InstanceView &view, int slider) {
  return {view.x + view.width - VALUE_TEXT_RIGHT, rowLine(view, slider)};
}

// ---- Display units ----------------------------------------------------------------

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
constexpr double PERCENT_PER_FRACTION = 100;
// One byte, so valueText can print it with %c.
constexpr char DEGREE_SIGN = '\xb0';  // Latin-1

// Degrees win when both unit flags are set.
double shownPerStored(uint32_t sliderFlags) {
  if (sliderFlags & DEGREES_BIT) return DEGREES_PER_RADIAN;
  if (sliderFlags & PERCENT_BIT) return PERCENT_PER_FRACTION;
  return 1;
}

// The same factors chosen by a channel's type instead of a slider's flags; the two must stay in
// step.
double shownPerStoredForType(int channelType) {
  if (channelType == CHANNEL_TYPE_ANGLE) return DEGREES_PER_RADIAN;
  if (channelType == CHANNEL_TYPE_PERCENT) return PERCENT_PER_FRACTION;
  return 1;
}

// Two decimals with a unit, three without: a stored 0.5 shows as 28.65 and the degree sign, as
// 50.00%, or as 0.500. The buffer holds even the largest double, which takes 309 digits before the
// point.
std::string valueText(const SliderView &slider) {
  char text[400];
  if (slider.flags & DEGREES_BIT)
    std::snprintf(text, sizeof text, "%.2f%c", slider.value * DEGREES_PER_RADIAN, DEGREE_SIGN);
  else if (slider.flags & PERCENT_BIT)
    std::snprintf(text, sizeof text, "%.2f%%", slider.value * PERCENT_PER_FRACTION);
  else
    std::snprintf(text, sizeof text, "%.3f", slider.value);
  return text;
}

// ---- Random blocks ---------------------------------------------------------------

std::string randomText(std::mt19937_64 &random, std::size_t longest) {
  static const char pieces[] = "abcXYZ 09_%:/-.\xe9\xfc";
  std::uniform_int_distribution<std::size_t> length(0, longest);
  // The array's size includes the closing zero, so the last usable index is two less than it.
  std::uniform_int_distribution<std::size_t> piece(0, sizeof pieces - 2);
  std::string text(length(random), ' ');
  for (char &c : text) c = pieces[piece(random)];
  // One text in four gets printf directives at its end, which the cut below may shorten so that
  // longest still holds.
  if (random() % 4 == 0) text += "%s%d%n";
  return text.size() > longest ? text.substr(0, longest) : text;
}

// The names a slider stores for a channel: its groups below the outermost
// top-level one, then the channel.
std::vector<std::string> storedNames(const Scene &scene, ChannelId channel) {
  // For a channel c in group b, in a, in the top-level t, the walk collects b, a, t and drops t;
  // putting each in front then gives a, b, c. A lone group is kept, so c directly in t gives t, c.
  // A missing name is stored as an empty text.
  std::vector<std::string> names{scene.channelName(channel) ? scene.channelName(channel) : ""};
  std::vector<GroupId> groups;
  for (GroupId g = scene.channelParent(channel); g; g = scene.groupParent(g)) groups.push_back(g);
  if (groups.size() >= 2) groups.pop_back();
  for (GroupId g : groups)
    names.insert(names.begin(), scene.groupName(g) ? scene.groupName(g) : "");
  return names;
}

// Lists a group's own channels and then those of its subgroups, depth first. A null previous item
// asks for the first one, and randomBank passes a null group to start from the top.
void collect(const Scene &scene, GroupId group, std::vector<ChannelId> &out) {
  for (ChannelId c = scene.nextChannel(group, nullptr); c; c = scene.nextChannel(group, c))
    out.push_back(c);
  for (GroupId g = scene.nextGroup(group, nullptr); g; g = scene.nextGroup(group, g))
    collect(scene, g, out);
}

// A random bank as a stored block holds it, to be written in any version.
struct StoredSlider {
  // The path, outermost group first; empty for a slider that stores no channel.
  std::vector<std::string> names;
  uint32_t item = 0;
  float range[2], color[3];
  // This, range and color have no initial value; randomBank sets them for each slider before
  // storing it.
  int32_t flags;
  std::string label;
};

// The member types matter, because bankBlock puts each value into the stream with the type it has
// here.
struct StoredBank {
  std::string title;
  int32_t flags, collapsed;
  float width;
  int16_t x, y;
  float color[3];
  std::vector<StoredSlider> sliders;
};

// Draws everything from the given generator in a fixed order, so the same generator state and
// scene give the same bank. Moving a draw changes all that follow it for a given seed.
StoredBank randomBank(std::mt19937_64 &random, const Scene &scene) {
  std::vector<ChannelId> channels;
  collect(scene, nullptr, channels);
  auto real = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  auto unit = [&]() { return static_cast<float>(real(0, 1)); };
  StoredBank bank;
  // Both ends are included: a bank may be empty or hold the full 64.
  const int count = static_cast<int>(random() % (MAX_SLIDERS + 1));
  bank.title = randomText(random, 255);
  // Half the banks carry only the auto key bit; the rest get 32 random bits, including ones with
  // no named flag here.
  bank.flags = int32_t(random() % 2 ? 1 : static_cast<uint32_t>(random()));
  bank.collapsed = int32_t(random() % 2);
  bank.width = static_cast<float>(real(0, 2000));
  bank.x = int16_t(real(-400, 2000));
  bank.y = int16_t(real(-400, 2000));
  for (float &c : bank.color) c = unit();
  for (int i = 0; i < count; ++i) {
    StoredSlider slider;
    // 0 and 1 take a real channel, 2 takes invented names, and 3 stores none. In a scene without
    // channels, 0 and 1 also end up without names.
    const int kind = static_cast<int>(random() % 4);
    if (kind < 2 && !channels.empty()) {  // a channel of the scene
      slider.names = storedNames(scene, channels[random() % channels.size()]);
      if (kind == 1) slider.item = static_cast<uint32_t>(random());  // owned by another item
    } else if (kind == 2) {                                          // names that match nothing
      for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
        slider.names.push_back(randomText(random, 40) + "?");
    }
    // The low end is at most 0 and the high end at least 0, so the range is never reversed.
    slider.range[0] = static_cast<float>(real(-10, 0));
    slider.range[1] = static_cast<float>(real(0, 10));
    for (float &c : slider.color) c = unit();
    // Five random low bits, which cover the captured and both unit flags, also in combination.
    slider.flags = int32_t(random() % 32);
    slider.label = randomText(random, 79);
    bank.sliders.push_back(slider);
  }
  return bank;
}

// The bank's block in a version: 2 stores each slider's item after its
// path names, 1 stores none.
ValueStream bankBlock(const StoredBank &bank, int32_t version) {
  // Eleven values for the bank, then its sliders. The slider count is written, but the number of
  // names in a path is not. A slider with two names takes 10 values in version 2 and 9 in version
  // 1.
  ValueStream block{version,       bank.title,     int32_t(bank.sliders.size()),
                    bank.flags,    bank.collapsed, bank.width,
                    bank.x,        bank.y,         bank.color[0],
                    bank.color[1], bank.color[2]};
  for (const StoredSlider &slider : bank.sliders) {
    for (const std::string &name : slider.names) block.emplace_back(name);
    if (version >= 2) block.emplace_back(slider.item);
    for (float value : slider.range) block.emplace_back(value);
    for (float value : slider.color) block.emplace_back(value);
    block.emplace_back(slider.flags);
    block.emplace_back(slider.label);
  }
  return block;
}

ValueStream randomBankBlock(std::mt19937_64 &random, const Scene &scene) {
  return bankBlock(randomBank(random, scene), 2);
}

// A version-1 block loads as the version-2 block whose sliders store no item.
OlderBlock randomVersion1Block(std::mt19937_64 &random, const Scene &scene, int version) {
  StoredBank bank = randomBank(random, scene);
  // Cleared before either block is written, so the two describe the same bank; the second block is
  // what loading the first must amount to.
  for (StoredSlider &slider : bank.sliders) slider.item = 0;
  return {bankBlock(bank, version), bankBlock(bank, 2)};
}

}  // namespace

// The item the option's control should show for these flags. With bit 0x1 on item 0 and third bit
// 0x20000, flags 0x1 give 0, 0x20000 gives 2 and neither gives 1; with both set, the first bit
// wins.
int optionItemFor(const PanelVocabulary::Option &option, uint32_t flags) {
  if (flags & option.bit) return option.itemWithBit;
  if (option.thirdItemBit && (flags & option.thirdItemBit)) return 2;
  return 1 - option.itemWithBit;
}

// The counterpart of optionItemFor. Both of the option's bits are cleared before one is set, so
// the items exclude each other and other flags survive: with that same option, 0x101 and item 2
// give 0x20100. An item the option does not have changes nothing.
uint32_t flagsAfterChoosing(const PanelVocabulary::Option &option, uint32_t flags, int item) {
  const uint32_t mask = option.bit | option.thirdItemBit;
  if (item == option.itemWithBit) return (flags & ~mask) | option.bit;
  if (item == 1 - option.itemWithBit) return flags & ~mask;
  if (item == 2 && option.thirdItemBit) return (flags & ~mask) | option.thirdItemBit;
  return flags;
}

std::vector<PanelVocabulary::Option> panelOptions(const Profile &profile) {
  std::vector<PanelVocabulary::Option> options(std::begin(profile.panel.options),
                                               std::end(profile.panel.options));
  // A profile whose pose tools option has no control contributes none.
  if (profile.poseTools.option.control) options.push_back(profile.poseTools.option);
  return options;
}

// Adds the options of the multi group to those of panelOptions, again leaving out entries without
// a control.
std::vector<PanelVocabulary::Option> everyOption(const Profile &profile) {
  std::vector<PanelVocabulary::Option> options = panelOptions(profile);
  for (const PanelVocabulary::Option &option : profile.multi.options)
    if (option.control) options.push_back(option);
  return options;
}

const Profile &slidersProfile() {
  using namespace panelnames;
  // Built once, on the first call, and shared by reference afterwards. Designated initializers
  // must stay in the order in which Profile declares its members.
  static const Profile profile{
      .serverName = MODULE_SERVER_NAME,
      .handlerClass = SERVER_CLASS_HANDLER,
      .interfaceClass = SERVER_CLASS_INTERFACE,
      .gizmoClass = SERVER_CLASS_GIZMO,
      .exportedSymbol = MODULE_DESCRIPTOR_SYMBOL,
      .sync = MODULE_SYNC,
      .moduleVersion = MODULE_VERSION,
      .machine = MODULE_MACHINE,
      .startupValue = 4,
      .apiVersion = SERVER_API_VERSION,
      .refusedVersions = {0, 3, 5, 1000000},
      .handlerServices =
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
      .interfaceServices = {{SERVICE_PANELS, false}},
      .missingServiceText = "Can't get global",
      .allocationFailureText = "Tiny Allocation Failed",
      .handlerType = MASTER_TYPE_SCENE,
      .handlerFlags = 2,
      .declaresItems = false,
      .overlayEntries = 11,
      .maxSliders = MAX_SLIDERS,
      .timeEventRatio = 1.10,
      .drawRatio = 1.25,
      .coldLoadMillis = 50,
      .inspect = bankRecordFacts,
      .randomBlock = randomBankBlock,
      .olderVersions = {1},
      .randomOlderBlock = randomVersion1Block,
      .panel =
          {
              .channelTree = CHANNEL_TREE,
              .selectedList = SELECTED_LIST,
              .addButton = ADD,
              .upButton = UP,
              .downButton = DOWN,
              .removeButton = REMOVE,
              .rangeMin = RANGE_MIN,
              .rangeMax = RANGE_MAX,
              .label = LABEL,
              .title = TITLE,
              .preset = PRESET,
              .sliderColor = SLIDER_COLOR,
              .titleColor = TITLE_COLOR,
              .presets = PRESETS,
              .rowTextSize = 256,
              .options = {{AUTO_KEY, AUTO_KEY_BIT, 0, PREVIEW_BIT},
                          {RANGE, UNCLAMPED_BIT, 1},
                          {KEY_MARKS, KEY_MARKS_BIT, 1},
                          {POSE_KEY, POSE_KEY_BIT, 1}},
          },
      .poseTools =
          {
              .option = {POSE_TOOLS, POSE_TOOLS_BIT, 1},
              .valueField = VALUE,
              .handles = {HandleRole::CopyPose, HandleRole::PastePose, HandleRole::Tween},
              .rememberedPath = sliderPathNames,
              .tweenOvershoot = 0.25,
          },
      .multi = {MULTI_SELECT_BIT,
                SYMMETRY_BIT,
                PREVIEW_BIT,
                KEY_CHANGED_BIT,
                {{MULTI_SELECT, MULTI_SELECT_BIT, 1},
                 {SYMMETRY, SYMMETRY_BIT, 1},
                 {KEY_ONLY, KEY_CHANGED_BIT, 1}}},
      .overlay =
          {
              .titleStripHeight = ICON,
              .keyMarksBit = KEY_MARKS_BIT,
              .autoKeyBit = AUTO_KEY_BIT,
              .capturedBit = CAPTURED_BIT,
              .kind = bankHandleKind,
              .index = bankHandleIndex,
              .shown = bankHandleShown,
              .showsRow = bankShowsRow,
              .handleIcon = bankHandleIcon,
              .keyMark = bankKeyMark,
              .valueTextAnchor = bankValueTextAnchor,
          },
      .units =
          {
              .shownPerStored = shownPerStored,
              .shownPerStoredForType = shownPerStoredForType,
              .valueText = valueText,
          },
  };
  return profile;
}

}  // namespace simhost::validate
