// The hidden mode of a program that runs the validator: started again by
// itself as `PROGRAM validate-check NAME ...`, it runs that one check of its
// own and sends the outcome back through a pipe (runner.h). simhost runs its
// checks so; the unit tests run checks of their own.
#pragma once

#include <string>
#include <vector>

#include "simhost/validate/runner.h"

namespace simhost::validate {

constexpr const char *CHECK_CHILD_COMMAND = "validate-check";

// The arguments after the program that start the check named name with the
// options' module, seed, steps, strictness and result folder, the progress
// named by its handle, and the result pipe.
std::vector<std::string> checkChildArguments(const std::string &name, const Options &options,
                                             const std::string &progress, const std::string &pipe);

// True when the program was started in the check mode.
bool isCheckChild(int argc, char **argv);
// Runs the check mode on checks with the profile: 0 when the outcome reached
// the parent, 2 for arguments that name no check or are malformed. With
// --open-only=FILE it only opens that library and sends back why it cannot
// be opened, or nothing.
int checkChildMain(int argc, char **argv, const std::vector<Check> &checks, const Profile &profile);

}  // namespace simhost::validate
