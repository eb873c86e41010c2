// Binding channels to sliders: adding a channel, the texts shown for a
// slider, channel events, evaluation at each time change and re-binding of
// sliders that lost their channel.
#pragma once

#include "bank/bank.h"
#include "host/api.h"

namespace sliders {

// Preset slider colours, 0 Black to 14 White, red, green, blue from 0 to 1.
constexpr int PRESET_COUNT = 15;
constexpr int PRESET_CUSTOM = 15;  // a colour set by hand
extern const float ColorPresets[PRESET_COUNT][3];

// Width in pixels of text in the host's panel font; 0 without the panel
// services or without text.
int textWidth(const char *text);

// The slider's default label, "group:channel"; "" for a missing bank, an
// index out of range or an unbound slider. The text lives in a buffer of
// this function, overwritten by its next call.
const char *entryLabel(const SliderBank *bank, int index);

// Sets the slider's label to its default label, cut to the label field,
// and widens labelWidth to fit it; a label the user typed is kept.
void refreshDefaultLabel(SliderBank *bank, int index);

// The slider's row in the panel's list: the default label, followed by
// " : " and the label when that differs. Same guards and buffer rule as
// entryLabel, with a buffer of its own. bank is the list's user data.
const char *listItemText(void *bank, int index);

// Whether a slider of the bank other than the one at index holds the
// channel. A time event or a load never binds a channel that another slider
// holds: the other slider stays unbound, keeping its path, until a channel
// of its own appears (claims.h says which slider a free channel goes to).
bool isHeldByAnotherSlider(const SliderBank *bank, int index, ChannelId channel);

// Adds a slider for channel at the end of the bank; 1 when added, 0 for no
// channel, a full bank or a duplicate (which is shown as a warning).
int addChannel(SliderBank *bank, ChannelId channel);

// Channel event callback, subscribed with the bank as data: a channel going
// away unbinds its sliders, a renamed one has its path and label taken again.
int channelEvent(void *bank, ChannelId channel, int eventCode);

// Ends the subscription of every bound slider and frees every path; the
// sliders keep their channels. Used on "Quit" and when a bank lets go of
// its sliders.
void releaseEntries(SliderBank *bank);

// Sets every bound slider's value to its envelope's value at time; a
// slider a Preview drag posed keeps its value (selection.h).
void evaluateEntries(SliderBank *bank, double time);

// Records time as the bank's evaluation time and binds unbound sliders by
// their claims (claims.h), falling back to the owning item's current name.
void reresolveEntries(SliderBank *bank, double time);

// What a time event does: reresolveEntries, then evaluateEntries, at time.
// A time other than evalTime first drops the values Preview drags posed.
void followTime(SliderBank *bank, double time);

// The master handler's event function.
double masterEvent(void *bank, const MasterAccess *access);

}  // namespace sliders
