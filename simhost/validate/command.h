// The `simhost validate` subcommand: its options on the command line and
// its run.
#pragma once

#include <CLI/CLI.hpp>

#include "simhost/validate/runner.h"

namespace simhost::validate {

// Adds the subcommand to app; its options land in options.
CLI::App *addValidateCommand(CLI::App &app, Options &options);
// Runs every check that matches; 0 when all passed, 1 otherwise.
int runValidate(const Options &options);

}  // namespace simhost::validate
