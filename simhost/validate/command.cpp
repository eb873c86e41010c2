#include "simhost/validate/command.h"

#include <iostream>
#include <regex>

#include "simhost/validate/checks.h"
#include "simhost/validate/profile.h"

namespace simhost::validate {

CLI::App *addValidateCommand(CLI::App &app, Options &options) {
  CLI::App *command = app.add_subcommand(
      "validate", "put a module through every way a host and a user can treat it; exit 0 when all checks pass");
  command->add_option("MODULE", options.module, "the module file")->required();
  command->add_option("--seed", options.seed, "seed of the random checks (default 1)");
  command->add_option("--steps", options.steps, "steps of the interaction fuzz (default 2000)")
      ->check(CLI::Range(0L, 100000000L));
  command->add_option("--strictness", options.strictness, "1..10: how many cases each check tries (default 5)")
      ->check(CLI::Range(1, 10));
  command->add_flag("--json", options.json, "print the results as JSON");
  command->add_option("--only", options.only, "run only the checks whose name matches this regular expression")
      ->check([](const std::string &text) -> std::string {
        try {
          std::regex check(text);
        } catch (const std::regex_error &error) {
          return std::string("not a regular expression: ") + error.what();
        }
        return {};
      });
  return command;
}

int runValidate(const Options &options) {
  return runChecks(allChecks(), options, slidersProfile(), std::cout);
}

}  // namespace simhost::validate
