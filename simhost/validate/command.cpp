#include "simhost/validate/command.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "simhost/host/files.h"
#include "simhost/host/usertext.h"
#include "simhost/validate/checks/all.h"
#include "simhost/validate/child/process.h"
#include "simhost/validate/child/protocol.h"
#include "simhost/validate/profile.h"

namespace simhost::validate {

namespace {

// A pattern that picks no check is a mistake, not a run that passes.
void refuseUnmatchedOnly(const std::vector<Check> &checks, const std::string &only) {
  if (only.empty()) return;
  const std::regex pattern = onlyPattern(only);
  std::string names;
  for (const Check &check : checks) {
    if (std::regex_search(check.name, pattern)) return;
    names += (names.empty() ? "" : ", ") + check.name;
  }
  throw std::runtime_error("--only " + quoteText(only) + ": matches no check; the checks are " +
                           names);
}

// The seconds the module may take to load: those of the check that loads
// it, as every check has its own.
int loadingLimit(const std::vector<Check> &checks, const Options &options) {
  for (const Check &check : checks)
    if (check.name == "loading") return timeLimit(check, options);
  return timeLimit(Check{}, options);
}

// A --out that names something other than a folder is refused before
// anything is read or written.
void refuseOutThatIsNoFolder(const std::optional<std::string> &out) {
  if (!out) return;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(*out, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
    throw std::runtime_error("--out " + shortText(*out) + ": exists and is not a folder");
}

// The folder the checks write their result files into: the one the user
// named, made when missing, or a fresh temporary one. A temporary folder
// is removed at the end when no check wrote into it; one that holds files
// stays, as the reports name them.
class ResultFolder {
 public:
  explicit ResultFolder(const std::optional<std::string> &named) : temporary_(!named) {
    if (named) {
      try {
        makeFolder(*named);
      } catch (const std::runtime_error &error) {
        throw std::runtime_error("--out " + shortText(*named) + ": " + error.what());
      }
      path_ = *named;
      return;
    }
    std::error_code error;
    std::filesystem::path under = std::filesystem::temp_directory_path(error);
    if (error) under = "/tmp";
    // A fresh name, made by this run alone: creating the folder fails when
    // the name is taken.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      std::string name = "simhost-validate-";
      for (int i = 0; i < 6; ++i) name += letters[random() % (sizeof letters - 1)];
      const std::filesystem::path candidate = under / name;
      if (std::filesystem::create_directory(candidate, error))
        path_ = candidate.string();
      else if (error)
        break;
    }
    if (path_.empty())
      throw std::runtime_error("cannot make a temporary folder for result files in " +
                               under.string() + (error ? ": " + error.message() : std::string()));
    removeFolderOnInterrupt(path_);
  }
  ~ResultFolder() {
    if (!temporary_) return;
    removeFolderOnInterrupt("");
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);  // only when empty
  }
  ResultFolder(const ResultFolder &) = delete;
  ResultFolder &operator=(const ResultFolder &) = delete;

  const std::string &path() const { return path_; }

 private:
  std::string path_;
  bool temporary_;
};

}  // namespace

CLI::App *addValidateCommand(CLI::App &app, Options &options) {
  CLI::App *command = app.add_subcommand(
      "validate",
      "put a module through every way a host and a user can treat it; exit 0 when all checks pass");
  command->add_option("MODULE", options.module, "the module file")->required();
  const std::pair<const char *, const char *> numbers[] = {
      {"--seed", "seed of the random checks (default 1)"},
      {"--steps", "steps of the interaction fuzz (default 2000)"},
      {"--strictness", "1..10: how many cases each check tries (default 5)"},
      {"--time-limit",
       "seconds a check may go without progress before it counts as hung (default: each "
       "check's own, 30 to 120)"}};
  for (const auto &number : numbers) {
    const char *name = number.first;
    command->add_option_function<std::string>(
        name, [&options, name](const std::string &text) { setNumberOption(options, name, text); },
        number.second);
  }
  command->add_flag("--json", options.json, "print the results as JSON");
  command->add_option("--out", options.out,
                      "the folder the checks write their result files into, made when missing; "
                      "default: a temporary folder, removed when no check wrote into it");
  command->add_option("--only", options.only,
                      "run only the checks whose name matches this regular expression");
  return command;
}

int runValidate(const Options &given) {
  Options options = given;
  options.module = fileArgument(options.module);
  const std::vector<Check> checks = allChecks();
  refuseUnmatchedOnly(checks, options.only);
  refuseOutThatIsNoFolder(options.out);
  if (const std::string why = moduleLoadFault(options.module, loadingLimit(checks, options));
      !why.empty())
    throw std::runtime_error(options.module + ": cannot load the module: " + why);
  const ResultFolder results(options.out);
  options.resultFolder = results.path();
  return runChecks(checks, options, slidersProfile(), std::cout);
}

}  // namespace simhost::validate
