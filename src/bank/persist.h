// The bank's block in the scene file, written and read through the host's
// save and load states. Sliders are stored by their channel's path names
// and owning item, so that they bind again in a scene loaded anew.
#pragma once

#include <cstdint>

#include "bank/bank.h"
#include "host/api.h"

namespace sliders {

// Version 2 adds each slider's item after its path names; version 1 blocks
// are read, never written. The bank's flags word (the fourth value) is
// stored and read whole: the animator options are bits of it
// (BANK_AUTOKEY, BANK_UNCLAMPED, BANK_KEY_MARKS 0x100, BANK_POSE_KEY 0x200,
// BANK_POSE_TOOLS 0x400),
// so a block from before an option existed loads with that option off, and
// bits this version does not name come back as they were stored.
constexpr int32_t BANK_FORMAT_VERSION = 2;

// Longest texts read back, in characters.
constexpr int TITLE_READ_LIMIT = 255;
constexpr int PATH_NAME_READ_LIMIT = 300;
constexpr int LABEL_READ_LIMIT = 79;

// Master-handler instance operations; both always return none.
const char *saveBank(void *bank, const SaveState *state);
const char *loadBank(void *bank, const LoadState *state);

// Writes the names that capturePath would take from the channel now, at
// most MAX_PATH_NAMES and none from an empty name on.
void writePathNames(ChannelId channel, const SaveState *state);

// Reads path names into empty slots until a read yields no text, keeping at
// most max (a name that cannot be copied is left out); texts beyond max are
// read and dropped. Empties the slot after the last name unless max are
// held. Returns the number of names held.
int readPathNames(const LoadState *state, char *path[], int max);

}  // namespace sliders
