// Which unbound slider of a bank takes which channel, at a load and at a
// time event. Item identifiers are the item's type and place, so the item
// stored for a slider may name another item once a scene file was edited:
// it counts as the slider's own only while it carries the name the slider's
// path starts with (for a bone, its object's name). A slider claims, from
// strongest to weakest:
//   1. a channel its own item owns: the one its path resolves to, or the
//      one the path names under that item's own group (clones of one name
//      file their channels under equal paths);
//   2. otherwise the channel its path's names resolve to;
//   3. when they resolve to nothing, the channel its item owns under the
//      path with the item's current name first (a renamed item).
// Every unbound slider's claim is worked out before any binds; a channel
// goes to the strongest claim, among equals to the first in slider order,
// and never to a second slider. A slider left out keeps its path and item.
#pragma once

#include <cstdint>

#include "bank/bank.h"

namespace sliders {

// Whether a slider whose path resolves to nothing tries its item's current
// name in place of the path's first name. A time event does; a load
// leaves that to the next time event.
enum class Fallback : uint8_t { OFF, ON };

// Binds the bank's unbound sliders by their claims and subscribes the bank
// to each channel bound. A slider bound by its names takes the channel's
// owner as its item; one bound through the fallback keeps its path's new
// first name and its default label follows (the replaced name stays when
// it binds nothing).
void bindUnboundSliders(SliderBank *bank, Fallback fallback);

}  // namespace sliders
