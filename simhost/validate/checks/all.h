// The validator's checks, in the order they run.
#pragma once

#include <vector>

#include "simhost/validate/runner.h"

namespace simhost::validate {

std::vector<Check> allChecks();

// Each file's checks.
void addHostChecks(std::vector<Check> &checks);   // loading, version gate, missing services
void addBankChecks(std::vector<Check> &checks);   // lifecycle, allocation failure, blocks
void addPanelChecks(std::vector<Check> &checks);  // options, what is saved is what was set
void addFuzzCheck(std::vector<Check> &checks);    // interaction fuzz
void addMultiCheck(std::vector<Check> &checks);   // selections, mirrors, changed-only keys
void addTimingCheck(std::vector<Check> &checks);  // time

}  // namespace simhost::validate
