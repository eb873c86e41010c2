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
#include <utility>
#include <vector>

#include "host/api.h"
#include "simhost/render/box.h"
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

// What the validator can read of one instance, for the invariants: the
// host's one look inside the module's record.
using InstanceView = BankRecordFacts;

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
  ScrollThumb,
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
  uint32_t autoKeyBit;      // the flag with which a knob drag at a time without a key makes one
  uint32_t capturedBit;     // the slider flag set once a drag has read its value from the envelope
  // What handle i is, and back: the index of a handle (-1 when the
  // instance offers none such).
  HandleKind (*kind)(const InstanceView &view, int handle);
  int (*index)(const InstanceView &view, HandleKind kind);
  // Whether a press on the handle may act: what it sits on is drawn. A
  // hidden handle changes nothing, runs no command and selects nothing.
  bool (*shown)(const InstanceView &view, int handle);
  // Whether slider row s is drawn (a bank may show some of its rows only).
  bool (*showsRow)(const InstanceView &view, int slider);
  // The icon drawn for a handle, when the module draws one: a textured
  // quad of this box. For a knob, its left edge is where its value puts it.
  std::optional<Box> (*handleIcon)(const InstanceView &view, int handle);
  // The filled square of a key mark for a key at evalTime; an outlined mark
  // for keys elsewhere has this box's top edge.
  Box (*keyMark)(const InstanceView &view, int slider);
  // Where a bound slider's value text is anchored, right-aligned: x, y.
  std::pair<double, double> (*valueTextAnchor)(const InstanceView &view, int slider);
};

// How a slider shows its value: what one stored unit shows as, by the
// slider's flags (the row's text, the panel's fields, typed numbers) or by
// a channel's type (what adding the channel sets), and the row's text.
struct DisplayUnits {
  double (*shownPerStored)(uint32_t sliderFlags);
  double (*shownPerStoredForType)(int channelType);
  std::string (*valueText)(const SliderView &slider);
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
// tween knob. A copy remembers each bound slider of an instance by the
// names rememberedPath gives (its stored channel path); a paste keys only
// the bound sliders whose names equal a remembered one's. The
// tween knob rests at its track's centre, half way between the keys; a drag
// over the whole track moves it to a key, or past it by tweenOvershoot of
// the way in an unclamped instance.
struct PoseToolsVocabulary {
  PanelVocabulary::Option option;
  const char *valueField;
  std::vector<HandleRole> handles;
  std::vector<std::string> (*rememberedPath)(const void *instance, int slider);
  double tweenOvershoot;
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
  DisplayUnits units;
};

// The option pop-downs of the panel that the fuzz chooses among: the
// animator options, then the pose tools' option.
std::vector<PanelVocabulary::Option> panelOptions(const Profile &profile);
// Every option pop-down: those, then the multi-slider tools' options.
std::vector<PanelVocabulary::Option> everyOption(const Profile &profile);

// The profile of the zorvo_Sliders module.
const Profile &slidersProfile();

}  // namespace simhost::validate
