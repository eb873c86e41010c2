/*
 * Builds one list by letting each group append its checks, so call order sets list order.
 */
#include "simhost/validate/checks/all.h"

namespace simhost::validate {

std::vector<Check> allChecks() {
  std::vector<Check> checks;
  addHostChecks(checks);
  addBankChecks(checks);
  addPanelChecks(checks);
  addFuzzCheck(checks);
  addMultiCheck(checks);
  addTimingCheck(checks);
  return checks;
}

}  // namespace simhost::validate
