// What the pose tools may change of the keys: a copy none; a tween only
// keys at the instance's time, of its bound channels with keys on both
// sides of it; a paste only keys at the host's time, of its bound sliders
// whose names (stored paths) a copy remembered. The validator follows the
// clipboard as the copies it made fill it.
#pragma once

#include <string>
#include <vector>

#include "simhost/host/host.h"
#include "simhost/validate/profile.h"
#include "simhost/validate/rules/invariants.h"

namespace simhost::validate {

// The names of each slider the last copy remembered (none before it)
// with its channel's value at the copy's time, read from the host's
// envelope, and how many copies, tweened keys and pasted keys were judged.
struct RememberedPose {
  std::vector<std::vector<std::string>> paths;
  std::vector<double> values;  // one for each of paths
  long copies = 0, tweened = 0, pasted = 0;
};

// What a gesture on a tool-row handle of an instance changed of the keys,
// against what it may: by names the gesture; shown says whether the
// instance showed the tool row as the press began (a hidden row does
// nothing). A copy made fills pose. Empty when all holds.
std::string poseToolFault(const Profile &profile, Host &host, int instance, HandleRole role,
                          bool shown, const std::string &by, const KeySnapshot &before,
                          const KeySnapshot &after, RememberedPose &pose);

}  // namespace simhost::validate
