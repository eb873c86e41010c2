// The overlay's interactive side: the handles it offers the host, and what
// presses and drags on them do (knob drags that key channels, key stepping,
// moving, widening and collapsing the panel, the graph-editor button).
//
// Every callback takes the bank as the overlay's instance.
#pragma once

#include "host/api.h"

namespace sliders {

// Kinds of the three handles each slider s offers at indices 3 s, 3 s + 1, 3 s + 2.
constexpr int HANDLE_KNOB = 0;
constexpr int HANDLE_PREV_KEY = 1;
constexpr int HANDLE_NEXT_KEY = 2;

// The four panel handles, as offsets after the 3 x count slider handles.
constexpr int HANDLE_RESIZE = 0;
constexpr int HANDLE_MOVE = 1;
constexpr int HANDLE_COLLAPSE = 2;
constexpr int HANDLE_GRAPH = 3;
// With BANK_POSE_KEY, one more panel handle after the four: the pose-key button.
constexpr int HANDLE_POSE_KEY = 4;
// With BANK_POSE_TOOLS, the tool row's three handles after the last panel
// handle (the pose key's when shown), as offsets after it.
constexpr int HANDLE_COPY_POSE = 0;
constexpr int HANDLE_PASTE_POSE = 1;
constexpr int HANDLE_TWEEN = 2;
constexpr int TOOL_HANDLES = 3;

// The overlay's table entries.
void done(void *bank);
int dirty(void *bank);
int count(void *bank, const ToolEvent *event);
int handle(void *bank, const ToolEvent *event, int i, double pos[3]);
int start(void *bank, const ToolEvent *event);
int adjust(void *bank, const ToolEvent *event, int i);
int down(void *bank, const ToolEvent *event);
void move(void *bank, const ToolEvent *event);
void up(void *bank, const ToolEvent *event);

// Time of the last key strictly before t, or t when there is none (or no envelope).
double prevKeyTime(EnvelopeId envelope, double t);
// Time of the first key strictly after t, or t when there is none (or no envelope).
double nextKeyTime(EnvelopeId envelope, double t);
// Runs "GoToFrame" for the frame of t; the command's result, 0 when it cannot be run.
int goToTime(double t);
// Runs "GE_SetEnvID" for the envelope; the command's result, 0 when it
// cannot be run, -1 for no envelope.
int addToGraphEditor(EnvelopeId envelope, int flag);

}  // namespace sliders
