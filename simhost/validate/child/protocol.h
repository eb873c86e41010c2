// The check's child: the validator runs each check, and opens the module
// once before any check, in this program started again as
// `PROGRAM validate-check ...`. Both sides of that live here: the arguments
// the child is given and how it checks them, the memory in which the child
// keeps the step it reached and what it is doing, the pipe its outcome comes
// back through, and the time limit the parent watches it with (the platform's
// processes, pipes and memory: process.h). simhost runs its checks so;
// the unit tests run checks of their own.
#pragma once

#include <string>
#include <vector>

#include "simhost/validate/runner.h"

namespace simhost::validate {

constexpr const char *CHECK_CHILD_COMMAND = "validate-check";

// True when the program was started in the check mode.
bool isCheckChild(int argc, char **argv);
// Runs the check mode on checks with the profile: 0 when the outcome reached
// the parent, 1 when it could not be written. Arguments the parent never
// gives (a malformed or out-of-range number, a descriptor or name that is no
// pipe or shared memory of the right size, no check of the name) are refused
// with status 2 and one line on standard error, before anything runs. With
// --open-only=FILE it only opens that library and sends back why it cannot
// be opened, or nothing.
int checkChildMain(int argc, char **argv, const std::vector<Check> &checks, const Profile &profile);

// Why the module file at path cannot be loaded (no shared object, a symbol
// missing), or "" when it opens. It is opened in a child, so that a module
// that crashes as it loads ends no more than that child, and one whose
// loading does not end within limit seconds is "it did not finish loading
// in N s"; here, where no child can be started, as the checks then run here
// too.
std::string moduleLoadFault(const std::string &path, int limit);

}  // namespace simhost::validate
