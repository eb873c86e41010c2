// A global-lookup function for activations that records every service name
// asked for, then answers as the active host does.
#pragma once

#include <string>
#include <vector>

#include "host/api.h"

namespace simhost::validate {

GlobalFunc recordingLookup();
std::vector<std::string> &lookupsMade();

}  // namespace simhost::validate
