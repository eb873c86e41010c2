// What a step did, in words for the status line: a knob drag's key, a
// tween's or a paste's keys, and what a configuration panel session
// changed in its bank.
#pragma once

#include <string>

#include "simhost/session/inspect.h"
#include "simhost/view/changes.h"

namespace simhost::view {

// "Head turn keyed 12.50° at frame 20" for the slider of that look whose
// channel has that envelope; "no key changed at frame 20" when the change
// sets no key of the envelope at that time.
std::string knobSummary(const SliderOutline &look, EnvelopeId envelope, const SceneChange &change,
                        double time, int frame);
// "tween 62 %: 3 keys at frame 10", "pose pasted: 4 keys at frame 30",
// "pose keyed: 2 keys at frame 12": how many channels got a key there.
std::string keysSummary(const std::string &what, const SceneChange &change, double time, int frame);
// "panel closed: 1 slider added, 2 ranges changed, 1 key set", from the
// bank before and after the session and the session's change; "panel
// closed: nothing changed" when nothing did.
std::string panelSummary(const BankOutline &before, const BankOutline &after,
                         const SceneChange *change);

}  // namespace simhost::view
