// The pose clipboard: one pose, shared by every bank of the process, that
// a copy fills from a bank's sliders and a paste keys into a bank's
// sliders over the same channel paths. It is not stored in the scene.
#pragma once

#include "bank/bank.h"

namespace sliders {

// Room for one remembered path: its names, each ended by a zero.
constexpr int CLIPBOARD_PATH_BYTES = 1024;

// Replaces the clipboard's pose with every bound slider's channel path and
// its value at the host's time (the bank is brought there, as a time event
// would); a slider whose path does not fit is left out. Changes no
// envelope. Returns the number of sliders remembered.
int copyPose(SliderBank *bank);

// Keys, at the host's time and whatever BANK_AUTOKEY says, every bound
// slider whose path equals a remembered one with the remembered value,
// held in range unless unclamped; nothing for an empty clipboard. With a
// selection only the selected sliders; with BANK_KEY_CHANGED only where
// keyChangesChannel says. Returns the number of sliders keyed.
int pastePose(SliderBank *bank);

// The number of sliders remembered; 0 before the first copy.
int rememberedCount();

// Empties the clipboard, as at the process's start.
void clearPoseClipboard();

}  // namespace sliders
