// The overlay's handle numbering: what handle i of a bank is, from its
// slider count and option flags, and back; and whether a handle is shown.
// count, handle, down and adjust ask only this unit.
//
// The handles come in blocks, numbered from 0 in this order, each block
// present only while its option is on:
//   sliders   3 per slider: knob, previous-key button, next-key button
//   panel     4: resize, move, collapse, graph editor
//   pose key  1, with BANK_POSE_KEY
//   tool row  3: copy, paste, tween knob, with BANK_POSE_TOOLS
//   scroll    1: the scroll strip's thumb, while "Rows" is not All
//   labels    1 per slider, its label, with BANK_MULTI_SELECT
//   mirror    2: left onto right, right onto left, with BANK_POSE_TOOLS
//             while the bank has a left/right pair
// A new block goes last: a value before HANDLE_BLOCK_COUNT, a row in the
// block table of handles.cpp and, when it can be hidden, a case in
// handleShown; its places and actions go in overlay/interact.cpp, its
// decoding in the host's simhost/host/handles.
#pragma once

#include "bank/bank.h"

namespace sliders {

enum HandleBlock : int32_t {
  HANDLE_BLOCK_SLIDERS,
  HANDLE_BLOCK_PANEL,
  HANDLE_BLOCK_POSE_KEY,
  HANDLE_BLOCK_TOOLS,
  HANDLE_BLOCK_SCROLL,
  HANDLE_BLOCK_LABELS,
  HANDLE_BLOCK_MIRROR,
  HANDLE_BLOCK_COUNT
};

// Parts of a slider's handles.
constexpr int HANDLE_KNOB = 0;
constexpr int HANDLE_PREV_KEY = 1;
constexpr int HANDLE_NEXT_KEY = 2;
// Parts of the panel block.
constexpr int HANDLE_RESIZE = 0;
constexpr int HANDLE_MOVE = 1;
constexpr int HANDLE_COLLAPSE = 2;
constexpr int HANDLE_GRAPH = 3;
// The pose-key block's one part.
constexpr int HANDLE_POSE_KEY = 0;
// Parts of the tool row.
constexpr int HANDLE_COPY_POSE = 0;
constexpr int HANDLE_PASTE_POSE = 1;
constexpr int HANDLE_TWEEN = 2;
// The scroll block's one part.
constexpr int HANDLE_SCROLL_THUMB = 0;
// The label block's one part per slider.
constexpr int HANDLE_LABEL = 0;
// Parts of the mirror block.
constexpr int HANDLE_MIRROR_LEFT_ONTO_RIGHT = 0;
constexpr int HANDLE_MIRROR_RIGHT_ONTO_LEFT = 1;

// What a handle is: its block, its part there and, for a block with
// handles per slider, the slider (-1 otherwise).
struct HandleInfo {
  HandleBlock block;
  int slider;
  int part;
};

// Number of handles the bank offers.
int handleCount(const SliderBank &bank);

// What handle i is; false, with info untouched, for an index the bank does not offer.
bool describeHandle(const SliderBank &bank, int i, HandleInfo *info);

// Index of a handle; -1 when the bank does not offer it (its block off, a
// part or slider out of range).
int handleIndex(const SliderBank &bank, const HandleInfo &info);

// Whether what the handle sits on is drawn, so that a press on it may act:
// a slider's handles and label only while its row shows (expanded and not
// scrolled out), the tool row's and the mirror buttons while that row shows,
// the scroll thumb while its strip shows. Hidden handles are still counted
// and placed.
bool handleShown(const SliderBank &bank, const HandleInfo &info);

}  // namespace sliders
