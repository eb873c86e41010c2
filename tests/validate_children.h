// The checks the unit tests' program runs as a check's child: every check
// of the validator and the runner tests' own (validate_runner_test.cpp).
#pragma once

#include <vector>

#include "simhost/validate/runner.h"

std::vector<simhost::validate::Check> testChildChecks();
