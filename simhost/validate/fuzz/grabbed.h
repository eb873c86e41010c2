// What a press of the fuzz took hold of, for the rules of what it may do
// and for naming the gesture in a failure: the handle the host chose, not
// the one aimed at.
#pragma once

#include <cstddef>
#include <string>

#include "simhost/host/host.h"
#include "simhost/host/mouse.h"
#include "simhost/validate/profile.h"
#include "simhost/validate/rules/invariants.h"

namespace simhost::validate {

struct Grabbed {
  std::string what = "nothing";
  bool keyButton = false;
  // For a key button: which way it steps, its slider's channel and the
  // instance's time as the press began, and whether the pointer moved
  // with the button down (a press and release alone act on nothing).
  bool back = false;
  ChannelId channel = nullptr;
  double time = 0;
  bool dragged = false;
  // For any handle: its role, its instance, its index and its slider (-1
  // for the panel's), whether what it sits on was drawn as the press
  // began, and the instance's selected slider then.
  HandleRole role = HandleRole::Unknown;
  int instance = -1;
  int handle = -1, slider = -1;
  bool shown = false;
  int selected = 0;
};

// A press at x, y in the view at, through the mouse, and what it took.
Grabbed grabAt(const Profile &profile, Host &host, Mouse &mouse, int at, double x, double y);

// Whether role is one of the tool row's handles.
bool isPoseTool(const Profile &profile, HandleRole role);

// A hidden handle (what it sits on not drawn) does nothing: it writes no
// key, runs no command and selects no slider. The keys before and after
// the gesture, and the host's commands from commandsBefore on.
std::string hiddenHandleFault(const Profile &profile, Host &host, const Grabbed &grabbed,
                              const KeySnapshot &before, const KeySnapshot &acted,
                              std::size_t commandsBefore);

// A key button moves the time, by the host command that goes to a frame,
// when it is shown and its channel has a key that way, and writes no key: the keys before
// and after the gesture, and the host's commands from commandsBefore on.
// stepping counts the presses that had a key to step to.
std::string keyButtonFault(Host &host, const Grabbed &grabbed, const KeySnapshot &before,
                           const KeySnapshot &acted, std::size_t commandsBefore, long &stepping);

}  // namespace simhost::validate
