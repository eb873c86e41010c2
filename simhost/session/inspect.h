// A look inside the module's own bank record, for the dump and the expect
// checks (see inspect.cpp for why this host may look at all).
#pragma once

#include <nlohmann/json.hpp>

#include "simhost/host/host.h"

namespace simhost {

// Every stored and derived field of the bank record of a master-handler
// instance, with the keys the dump shows (listed in the README).
nlohmann::ordered_json inspectBank(Host &host, int instance);

}  // namespace simhost
