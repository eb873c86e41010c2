// A look inside the module's own bank record, for the dump and the expect
// checks (see inspect.cpp for why this host may look at all).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "simhost/host/handles.h"
#include "simhost/host/host.h"

namespace simhost {

// Every stored and derived field of the bank record of a master-handler
// instance, with the keys the dump shows (listed in the README).
nlohmann::ordered_json inspectBank(Host &host, int instance);

// The handles of a master-handler instance's bank, from its slider count
// and flags.
HandleMap handleMap(Host &host, int instance);

// One slider as the module validator compares it with what it set.
struct SliderFacts {
  ChannelId channel = nullptr;  // none while unbound
  ItemId item = nullptr;
  double value = 0, rangeMin = 0, rangeMax = 0;
  float color[3] = {0, 0, 0};
  uint32_t flags = 0;
  std::string label;  // cut at its field's end when not terminated
  int partner = -1;   // the left/right partner's index; -1 for none
  int side = 0;       // with a partner: 1 on the left side, 2 on the right
  bool inSelection = false;  // selected (Multi-Select), for this session
  bool previewed = false;    // showing a value a Preview drag set without keying
};

// What must hold of a bank record whatever was done to it, for the module
// validator (simhost/validate): the record's own bounds, read raw, and what
// the validator compares with what it set or drew.
struct BankRecordFacts {
  int count = 0;
  int selected = 0;
  bool slotsPastCountEmpty = true;  // every byte of every slot at count and above is zero
  bool textsTerminated = true;      // title, description and every label end within their fields
  bool pathsWhole = true;           // each slider holds pathCount names, then an empty slot
  bool geometryFinite = true;       // panel position, size and track are finite
  std::vector<ChannelId> boundChannels;  // the channel of each slider that holds one
  std::vector<std::pair<double, double>> boundRanges;  // the range of each of those sliders
  bool clamped = true;              // a knob drag keys values within the slider's range only
  uint32_t flags = 0;
  int collapsed = 0;
  int rowsShown = 0;    // slider rows the last draw showed
  bool paired = false;  // some slider has a left/right partner
  double evalTime = 0;
  double x = 0, y = 0, width = 0, trackX = 0, trackLength = 0;
  std::string title;  // cut at its field's end when not terminated
  float titleColor[3] = {0, 0, 0};
  std::vector<SliderFacts> sliders;  // the first count slots, count held to 0..64
};
BankRecordFacts bankRecordFacts(const void *instance);
// The names of a slider's stored channel path, top-level group first; none
// for a slider out of range (names past a missing one are left out).
std::vector<std::string> sliderPathNames(const void *instance, int slider);
// What the interactive window shows of a bank: its title (UTF-8) and the
// channels its sliders hold now, in slider order, unbound sliders left out.
// Empty for an instance that does not exist.
struct SliderOutline {
  std::string label;                  // UTF-8
  double rangeMin = 0, rangeMax = 0;  // stored units, as the channel's values
  float color[3] = {0, 0, 0};
  // How the bank shows the slider's values: in degrees, in percent, or as stored.
  enum class Unit { Stored, Degrees, Percent } unit = Unit::Stored;
};
struct BankOutline {
  std::string title;
  std::vector<ChannelId> channels;  // the bound sliders' channels, in slider order
  std::vector<ChannelId> selectedChannels;  // those of the sliders selected (Multi-Select)
  std::vector<ChannelId> sliders;   // each slider's channel; none for an unbound slider
  std::vector<SliderOutline> looks;  // each slider's label, range, colour and unit
  int selected = -1;                 // the slider the configuration panel selects
  uint32_t flags = 0;                // the bank's option bits
  double tweenFraction = 0.5;        // where the tween knob is, 0 to 1 across its track
};
// A stored value as the bank shows it: "12.50°", "10.00%", "0.700".
std::string shownValue(double stored, SliderOutline::Unit unit);
BankOutline outlineBank(Host &host, int instance);

}  // namespace simhost
