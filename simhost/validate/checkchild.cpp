/*
 * Holds both ends of the command line that runs one check in a process of its own:
 * checkChildArguments writes it and checkChildMain reads it back, so an option renamed in one must
 * be renamed in the other. After parsing, the child greets its parent on the result pipe, then
 * either tries to open a library or runs the named check.
 */
#include "simhost/validate/checkchild.h"

#include <CLI/CLI.hpp>
#include <cstring>
#include <iostream>
#include <utility>

#include "simhost/validate/childprocess.h"

namespace simhost::validate {

std::vector<std::string> checkChildArguments(const std::string &name, const Options &options,
                                             const std::string &progress, const std::string &pipe) {
  // Every value joined to its option, so that one starting with "-" stays a
  // value; an empty one is left out, as the parser takes none.
  std::vector<std::string> args{CHECK_CHILD_COMMAND};
  const std::pair<const char *, std::string> given[] = {
      {"--check=", name},
      {"--module=", options.module},
      {"--seed=", std::to_string(options.seed)},
      {"--steps=", std::to_string(options.steps)},
      {"--strictness=", std::to_string(options.strictness)},
      {"--results=", options.resultFolder},
      {"--progress=", progress},
      {"--result-pipe=", pipe}};
  // A seed of 7 becomes "--seed=7", while an empty progress handle adds no argument at all.
  for (const auto &[option, value] : given)
    if (!value.empty()) args.push_back(option + value);
  return args;
}

bool isCheckChild(int argc, char **argv) {
  return argc > 1 && std::strcmp(argv[1], CHECK_CHILD_COMMAND) == 0;
}

int checkChildMain(int argc, char **argv, const std::vector<Check> &checks,
                   const Profile &profile) {
  CLI::App app{"runs one check of the validator for the process that started this one"};
  // With these on, a value starting with a slash could be read as an option.
  app.allow_windows_style_options(false);
  CLI::App *mode = app.add_subcommand(CHECK_CHILD_COMMAND, "one check");
  Options options;
  std::string name, progress, pipe, library;
  mode->add_option("--check", name);
  mode->add_option("--open-only", library);
  mode->add_option("--module", options.module);
  mode->add_option("--seed", options.seed);
  mode->add_option("--steps", options.steps);
  mode->add_option("--strictness", options.strictness);
  mode->add_option("--results", options.resultFolder);
  mode->add_option("--progress", progress);
  mode->add_option("--result-pipe", pipe)->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &error) {
    // Prints the parser's message; its own exit code is dropped for 2, the code for bad arguments.
    app.exit(error);
    return 2;
  }
  greetParent(pipe);
  // This takes precedence over --check. A library that can't be opened still gives 0, as the exit
  // code tells only whether the text was sent.
  if (!library.empty()) return writeToParent(pipe, libraryOpenError(library)) ? 0 : 1;
  for (const Check &check : checks)
    if (check.name == name) return runInChild(check, options, profile, progress, pipe);
  std::cerr << CHECK_CHILD_COMMAND << ": no check named " << name << "\n";
  return 2;
}

}  // namespace simhost::validate
