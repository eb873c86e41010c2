// The bank dump: every stored and derived field of a bank record as JSON,
// with stable keys (listed in the README), for scripts, checks and people.
// It reads the bank record through the inspection seam (inspect.h).
#pragma once

#include <nlohmann/json.hpp>

#include "simhost/host/host.h"

namespace simhost {

// The bank of a master-handler instance as one JSON object.
nlohmann::ordered_json dumpBank(Host &host, int instance);
// Every bank, in instance order.
nlohmann::ordered_json dumpBanks(Host &host);

// The first place where two dumps differ, as "/sliders/0/value: 0.5 against
// 0.25", or "" when they agree; numbers agree within a relative tolerance.
std::string dumpDifference(const nlohmann::ordered_json &actual,
                           const nlohmann::ordered_json &expected, double tolerance = 1e-6);

}  // namespace simhost
