// The `simhost validate` subcommand: its options on the command line and
// its run.
#pragma once

#include <CLI/CLI.hpp>

#include "simhost/validate/runner.h"

namespace simhost::validate {

// Adds the subcommand to app; its options land in options.
CLI::App *addValidateCommand(CLI::App &app, Options &options);
// Runs every check that matches; 0 when all passed, 1 otherwise. The checks
// write their result files into --out, or into a temporary folder that is
// removed at the end unless a check wrote into it. Throws
// std::runtime_error, one message, for a --only that matches no check, for
// a --out that is not a folder or cannot be made, and for a module file
// that is missing or that the system cannot load.
int runValidate(const Options &options);

}  // namespace simhost::validate
