// The overlay's interactive side: the handles it offers the host (numbered
// as overlay/handles.h says), and what presses and drags on them do (knob
// drags that key channels, key stepping, moving, widening and collapsing
// the panel, the graph-editor button, the pose key and the tool row).
//
// Every callback takes the bank as the overlay's instance.
#pragma once

#include "host/api.h"

namespace sliders {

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

// Runs "GoToFrame" for the frame of t; the command's result, 0 when it cannot be run.
int goToTime(double t);
// Runs "GE_SetEnvID" for the envelope; the command's result, 0 when it
// cannot be run, -1 for no envelope.
int addToGraphEditor(EnvelopeId envelope, int flag);

}  // namespace sliders
