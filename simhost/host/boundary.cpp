/*
 * Stores boundary faults as prefixed text; an append that throws is swallowed, since leaving a
 * noexcept function would terminate the process.
 */
#include "simhost/host/boundary.h"

namespace simhost {

std::vector<std::string> &faultsWithoutHost() noexcept {
  static std::vector<std::string> faults;
  return faults;
}

void recordFault(std::vector<std::string> &log, std::string_view what) noexcept {
  try {
    log.emplace_back(std::string("at the module boundary: ") += what);
  } catch (...) {
  }
}

}  // namespace simhost
