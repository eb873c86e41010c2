// What one module promises beyond the host interface: its server name and
// classes, the services each activation requires and which of them it
// names in a message, its texts, handler words, limits and the layout of its
// instance record and stored block. The checks are written against any
// module of this host's kind and read everything module-specific from here.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/api.h"
#include "simhost/scene/savestate.h"
#include "simhost/scene/scene.h"
#include "simhost/session/inspect.h"

namespace simhost::validate {

struct ServiceExpectation {
  const char *name;
  bool message;  // a missing one is shown as the missing-service message
};

// One slider of an instance, as the validator compares it with what it set.
using SliderView = SliderFacts;

// What the validator can read of one instance, for the invariants.
struct InstanceView {
  int count = 0;
  int selected = 0;
  bool slotsPastCountEmpty = true;
  bool textsTerminated = true;
  std::vector<ChannelId> boundChannels;                // one per slider that holds a channel
  std::vector<std::pair<double, double>> boundRanges;  // the range of each of those sliders
  bool clamped = true;     // a drag keys values within the dragged slider's range only
  bool pathsWhole = true;  // every slider's path slots hold pathCount names, then none
  bool geometryFinite = true;
  uint32_t flags = 0;
  int collapsed = 0;
  bool paired = false;  // some slider has a left/right partner
  double evalTime = 0;  // the time of the last time event
  double x = 0, y = 0, width = 0, trackX = 0, trackLength = 0;
  std::string title;
  float titleColor[3] = {0, 0, 0};
  std::vector<SliderView> sliders;  // every slider, in order
};

// A rectangle in viewport pixels.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

// What a handle does, with the slider it belongs to.
enum class HandleRole {
  Knob,
  PrevKey,
  NextKey,
  Resize,
  Move,
  Collapse,
  Graph,
  PoseKey,
  CopyPose,
  PastePose,
  Tween,
  Label,
  MirrorLeftOntoRight,
  MirrorRightOntoLeft,
  Unknown
};
struct HandleKind {
  HandleRole role = HandleRole::Unknown;
  int slider = -1;  // for the slider handles
};

// Where the module draws what the checks compare with the instance's state,
// in viewport pixels, as its last draw laid the panel out.
struct OverlayLayout {
  double titleStripHeight;  // a collapsed bank draws nothing below it
  uint32_t keyMarksBit;     // the flag that shows key marks
  // What handle i is, and back: the index of a handle (-1 when the
  // instance offers none such).
  HandleKind (*kind)(const InstanceView &view, int handle);
  int (*index)(const InstanceView &view, HandleKind kind);
  // Whether a press on the handle may act: what it sits on is drawn. A
  // hidden handle changes nothing, runs no command and selects nothing.
  bool (*shown)(const InstanceView &view, int handle);
  // The icon drawn for a handle, when the module draws one: a textured
  // quad of this box. For a knob, its left edge is where its value puts it.
  std::optional<Box> (*handleIcon)(const InstanceView &view, int handle);
  // The filled square of a key mark for a key at evalTime; an outlined mark
  // for keys elsewhere has this box's top edge.
  Box (*keyMark)(const InstanceView &view, int slider);
};

// A stored block of an older version, and the block of the current version
// that loads into the same instance.
struct OlderBlock {
  ValueStream older;
  ValueStream current;
};

// The module's configuration panel as a user reaches it: the controls by
// the references the host's panel actions take.
struct PanelVocabulary {
  const char *channelTree, *selectedList, *addButton, *upButton, *downButton, *removeButton;
  const char *rangeMin, *rangeMax, *label, *title, *preset, *sliderColor, *titleColor;
  int presets;
  int rowTextSize;  // a list row's text ends within this many bytes
  // The option pop-downs (two items each, or three), each setting a bit of
  // the instance's flags; "Pose Key" adds a panel handle, "Multi-Select"
  // the label handles.
  struct Option {
    const char *control;
    uint32_t bit;
    int itemWithBit;  // the item that sets the bit; the other clears it
    // A third item's own bit, 0 for a two-item pop-down: item 2 sets it and
    // clears bit, item 1 - itemWithBit clears both, and bit wins over it.
    uint32_t thirdItemBit = 0;
  } options[4];
};

// The item an option's pop-down shows for the flags, and the flags that
// choosing item leaves (an item that names none changes nothing).
int optionItemFor(const PanelVocabulary::Option &option, uint32_t flags);
uint32_t flagsAfterChoosing(const PanelVocabulary::Option &option, uint32_t flags, int item);

// The opt-in multi-slider tools: "Multi-Select" (the label handles and the
// selection), "Symmetry", Auto Key's "Preview" item and "Key: Changed".
// Their three pop-downs follow every other option's.
struct MultiVocabulary {
  uint32_t multiSelectBit, symmetryBit, previewBit, keyChangedBit;
  PanelVocabulary::Option options[3];
};

// The opt-in pose tools: the option that shows the tool row, the panel's
// number field that keys the selected slider at the instance's time, and
// the row's handles in order (after the panel handles): copy, paste, the
// tween knob. A copy remembers each bound slider's channel by the names
// rememberedPath gives; a paste keys only channels of equal names.
struct PoseToolsVocabulary {
  PanelVocabulary::Option option;
  const char *valueField;
  std::vector<HandleRole> handles;
  std::vector<std::string> (*rememberedPath)(const Scene &scene, ChannelId channel);
};

struct Profile {
  const char *serverName;
  const char *handlerClass, *interfaceClass, *gizmoClass;
  const char *exportedSymbol;
  uint32_t sync, moduleVersion, machine;
  intptr_t startupValue;
  int apiVersion;
  std::vector<int> refusedVersions;

  std::vector<ServiceExpectation> handlerServices;  // in lookup order
  std::vector<ServiceExpectation> interfaceServices;
  const char *missingServiceText;
  const char *allocationFailureText;

  int handlerType;
  unsigned handlerFlags;
  bool declaresItems;
  int overlayEntries;  // leading entries of the overlay table the module fills
  int maxSliders;

  // Limits the benchmarks set: module against floor.
  double timeEventRatio;
  double drawRatio;
  double coldLoadMillis;

  // The module's instance record.
  InstanceView (*inspect)(const void *instance);
  // A random stored block for the scene: random channels (some of them
  // missing from it), ranges, colours, labels, flags, titles with "%" and
  // geometry; at most maxSliders sliders.
  ValueStream (*randomBlock)(std::mt19937_64 &random, const Scene &scene);
  // Older versions of the stored block the module still reads, and a random
  // block of one of them with the block of the current version it must load
  // as.
  std::vector<int> olderVersions;
  OlderBlock (*randomOlderBlock)(std::mt19937_64 &random, const Scene &scene, int version);
  PanelVocabulary panel;
  PoseToolsVocabulary poseTools;
  MultiVocabulary multi;
  OverlayLayout overlay;
};

// The option pop-downs of the panel that the fuzz chooses among: the
// animator options, then the pose tools' option.
std::vector<PanelVocabulary::Option> panelOptions(const Profile &profile);
// Every option pop-down: those, then the multi-slider tools' options.
std::vector<PanelVocabulary::Option> everyOption(const Profile &profile);

// The profile of the zorvo_Sliders module.
const Profile &slidersProfile();

}  // namespace simhost::validate
