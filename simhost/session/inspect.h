// A look inside the module's own bank record, for the dump and the expect
// checks (see inspect.cpp for why this host may look at all).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "simhost/host/host.h"

namespace simhost {

// Every stored and derived field of the bank record of a master-handler
// instance, with the keys the dump shows (listed in the README).
nlohmann::ordered_json inspectBank(Host &host, int instance);

// What the interactive window shows of a bank: its title (UTF-8) and the
// channels its sliders hold now, in slider order, unbound sliders left out.
// Empty for an instance that does not exist.
struct BankOutline {
  std::string title;
  std::vector<ChannelId> channels;
};
BankOutline outlineBank(Host &host, int instance);

}  // namespace simhost
