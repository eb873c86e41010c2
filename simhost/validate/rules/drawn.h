// What an instance draws, against what is true of it: a collapsed bank
// draws nothing below its title strip, each knob lies where its value puts
// it on the track, each bound slider's value text is its value in its unit,
// each key mark shows its own channel's keys at the instance's time, and
// each handle the module reports lies inside the icon it drew for it. Each
// returns an empty text when all holds, or what broke.
#pragma once

#include <optional>
#include <string>

#include "simhost/host/host.h"
#include "simhost/host/mouse.h"
#include "simhost/validate/profile.h"

namespace simhost::validate {

// What one instance's overlay may do, and what it did, in a check.
struct DrawnCounts {
  long collapsedDraws = 0, knobs = 0, valueTexts = 0, keyMarks = 0, handles = 0;
};

// Draws the instance alone into the last viewport, the one a redraw of
// every viewport draws last and whose layout the handles report, and checks
// the drawing and the handles against the instance's state right after it.
// The instance must have been redrawn everywhere since it last changed, so
// that drawing it again changes nothing. counts gains what was checked.
std::string drawnFault(const Profile &profile, Host &host, const Mouse &mouse, int instance,
                       DrawnCounts &counts);

// A knob and the track it slides on, as drawn: the track's line runs
// through the knob's centre.
struct DrawnTrack {
  double start = 0, length = 0;  // the line's left end and its length
  double knobCentre = 0;         // x of the knob's centre
};

// The track of the knob that is the instance's handle (a slider's knob or
// the tween knob), the instance drawn alone as drawnFault draws it; none
// when the knob or a line through its centre is not drawn.
std::optional<DrawnTrack> drawnTrack(const Profile &profile, Host &host, int instance, int handle);

// A handle named as a user knows it: "the previous-key button of slider 2".
std::string handleName(const Profile &profile, const InstanceView &view, int handle);

}  // namespace simhost::validate
