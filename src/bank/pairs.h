// Left and right partners among a bank's sliders. Two sliders are partners
// when their paths are equal but for one name, and in that name one side
// token stands where the other has the opposite one:
//   - "Left" / "Right" in any case, as a word or a camel-case part
//     (eyeBlinkLeft, LeftArm, left_arm);
//   - a lone "L" / "R" (either case) set off by '_', '.', '-', a space or
//     the name's start or end (Brow_L, Arm.L, L_eye).
// A name with two side tokens, and a slider with two candidates, has no
// partner. The pairs are worked out when sliders bind, load or are
// renamed (findPartners), never while drawing or dragging.
#pragma once

#include "bank/bank.h"

namespace sliders {

// The side a name's one side token gives it; SIDE_NONE for a name with no
// token or with two. Where the token lies, when there is one.
struct SideToken {
  MirrorSide side;
  int start, length;
};
SideToken sideTokenOf(const char *name);

// Whether b is a with its one side token swapped for the opposite one (the
// token's case may differ; the rest must be equal); a's side when it is.
MirrorSide mirroredName(const char *a, const char *b);

// Works out every slider's partner and side from the paths, and the
// number of pairs. Allocates nothing.
void findPartners(SliderBank *bank);

// Slider index's partner; -1 for none (or an index outside the sliders).
int partnerOf(const SliderBank &bank, int index);
MirrorSide sideOf(const SliderBank &bank, int index);

// Whether the slider's channel changes sign in a left/right mirror:
// "Position.X", "Rotation.H" and "Rotation.B".
bool flipsInMirror(const SliderEntry &entry);

}  // namespace sliders
