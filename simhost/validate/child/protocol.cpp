#include "simhost/validate/child/protocol.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>

#include "simhost/host/modulefile.h"
#include "simhost/host/usertext.h"
#include "simhost/validate/child/process.h"

namespace simhost::validate {

namespace {

using Json = nlohmann::ordered_json;

// ---- What the parent sees of a running child -----------------------------------------

// What the parent must still know when the child crashes or hangs: the
// step a seeded check has reached and what the check is doing. The parent
// makes it in memory its children inherit; a child opens the parent's.
struct SharedProgress {
  long step = -1;
  char doing[1024] = {};
};

std::string &sharedHandle() {
  static std::string handle;
  return handle;
}

SharedProgress *&sharedPointer() {
  static SharedProgress *shared = nullptr;
  return shared;
}

SharedProgress &sharedProgress() {
  SharedProgress *&shared = sharedPointer();
  if (!shared) {
    void *memory = makeInheritedMemory(sizeof(SharedProgress), sharedHandle());
    shared = memory ? new (memory) SharedProgress : new SharedProgress;
  }
  return *shared;
}

// The text by which a child opens the progress it shares with this process.
const std::string &progressHandle() {
  sharedProgress();
  return sharedHandle();
}

// The doing text as the parent reads it, cut to the last full character
// that fits.
std::string sharedDoing() {
  const char *doing = sharedProgress().doing;
  return std::string(doing, strnlen(doing, sizeof sharedProgress().doing));
}

// ---- The child's arguments ---------------------------------------------------------

// The arguments after the program that start the check named name with the
// options' module, seed, steps, strictness and result folder, the progress
// named by its handle, and the result pipe.
std::vector<std::string> checkChildArguments(const std::string &name, const Options &options,
                                             const std::string &progress) {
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
      {"--result-pipe=", ChildProcess::PIPE}};
  for (const auto &[option, value] : given)
    if (!value.empty()) args.push_back(option + value);
  return args;
}

// Refuses what the parent never gives, in one line.
int refuseArguments(const std::string &what) {
  std::cerr << CHECK_CHILD_COMMAND << ": " << what
            << "; this mode is started by `simhost validate` for each of its checks, not by hand"
            << std::endl;
  return 2;
}

// ---- Watching a child ----------------------------------------------------------------

struct Watched {
  std::string text;  // what the child wrote into the pipe
  bool hung = false;
  Ending ending;
};

// Reads the child's pipe to its end beside a watch for progress: a change
// of *step, or with no step the start alone. A child that goes limit
// seconds without progress is stopped. The end of the pipe comes when the
// child exits, crashes or is stopped.
Watched watch(ChildProcess &child, int limit, const long *step) {
  Watched watched;
  std::mutex mutex;
  std::condition_variable endOfResult;
  bool ended = false;
  std::thread reader([&] {
    std::string got = child.readAll();
    const std::lock_guard<std::mutex> lock(mutex);
    watched.text = std::move(got);
    ended = true;
    endOfResult.notify_one();
  });
  auto progressed = std::chrono::steady_clock::now();
  long lastStep = step ? *step : -1;
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (!endOfResult.wait_for(lock, std::chrono::milliseconds(200), [&] { return ended; })) {
      const auto now = std::chrono::steady_clock::now();
      if (step && *step != lastStep) {
        lastStep = *step;
        progressed = now;
      }
      if (std::chrono::duration<double>(now - progressed).count() >= limit) {
        watched.hung = true;
        child.stop();
        break;
      }
    }
  }
  reader.join();
  watched.ending = child.wait();
  return watched;
}

// ---- Running a check ---------------------------------------------------------------

void escapeOutcome(Outcome &outcome) {
  outcome.detail = escapedText(outcome.detail);
  for (std::string &warning : outcome.warnings) warning = escapedText(warning);
  for (std::string &note : outcome.notes) note = escapedText(note);
}

// Runs the check here, its outcome escaped for the reports.
Outcome runHere(const Check &check, const Options &options, const Profile &profile) {
  Outcome outcome;
  CheckContext context{options, profile, outcome};
  try {
    check.run(context);
  } catch (const std::exception &error) {
    context.fail(std::string("the host stopped the check: ") + error.what());
  }
  if (outcome.step < 0 && outcome.status == Status::Failed && check.seeded)
    outcome.step = sharedProgress().step;
  escapeOutcome(outcome);
  return outcome;
}

// What the parent makes of a child that gave no outcome of its own.
Outcome endedOutcome(const Watched &watched, int limit) {
  Outcome outcome;
  outcome.step = sharedProgress().step;
  outcome.doing = escapedText(sharedDoing());
  const std::string during = outcome.doing.empty() ? std::string() : " during " + outcome.doing;
  if (watched.hung) {
    outcome.status = Status::Hung;
    outcome.limit = limit;
    outcome.detail = "hung: no progress for " + std::to_string(limit) + " s" + during;
  } else if (watched.ending.crashed) {
    outcome.status = Status::Crashed;
    outcome.ending = watched.ending.how;
    outcome.detail = watched.ending.text() + during;
  } else {
    outcome.status = Status::Crashed;
    outcome.ending = watched.ending.how + " without a result";
    outcome.detail = "the check ended without a result (" + watched.ending.text() + ")" + during;
  }
  return outcome;
}

}  // namespace

long *CheckContext::stepCounter() { return &sharedProgress().step; }

void CheckContext::doing(const std::string &what) {
  char *into = sharedProgress().doing;
  const std::size_t size = sizeof sharedProgress().doing;
  const std::size_t length = std::min(what.size(), size - 1);
  std::memcpy(into, what.data(), length);
  into[length] = '\0';
}

Report runIsolated(const Check &check, const Options &options, const Profile &profile) {
  Report report{.name = check.name,
                .title = check.title,
                .outcome = {},
                .seeded = check.seeded,
                .seconds = 0};
  SharedProgress &progress = sharedProgress();
  progress.step = -1;
  progress.doing[0] = '\0';
  std::cout.flush();
  std::cerr.flush();
  const auto began = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  };
  ChildProcess child(thisProgram(), checkChildArguments(check.name, options, progressHandle()));
  if (!child.error().empty()) {
    const std::string why =
        "cannot start a child for the check (" + escapedText(child.error()) +
        "): it ran in the validator's own process, where a crash or hang ends the run";
    std::cerr << "simhost validate: " << check.name << ": " << why << std::endl;
    report.outcome = runHere(check, options, profile);
    report.outcome.warnings.insert(report.outcome.warnings.begin(), why);
  } else {
    const int limit = timeLimit(check, options);
    const Watched watched = watch(child, limit, &progress.step);
    bool answered = false;
    if (!watched.hung && !watched.ending.crashed) {
      try {
        report.outcome = outcomeFrom(Json::parse(watched.text));
        answered = true;
      } catch (const std::exception &) {
      }
    }
    if (!answered) report.outcome = endedOutcome(watched, limit);
  }
  report.seconds = elapsed();
  if (!check.seeded) report.outcome.step = -1;
  return report;
}

std::string moduleLoadFault(const std::string &path, int limit) {
  if (std::string fault = moduleFileFault(path); !fault.empty()) return fault;
  ChildProcess child(thisProgram(), {CHECK_CHILD_COMMAND, "--open-only=" + path,
                                     "--result-pipe=" + std::string(ChildProcess::PIPE)});
  if (!child.error().empty()) return libraryOpenError(path);
  const Watched watched = watch(child, limit, nullptr);
  // A crash as it opens is left to the checks, each of which reports it.
  if (watched.hung) return "it did not finish loading in " + std::to_string(limit) + " s";
  return watched.text;
}

bool isCheckChild(int argc, char **argv) {
  return argc > 1 && std::strcmp(argv[1], CHECK_CHILD_COMMAND) == 0;
}

int checkChildMain(int argc, char **argv, const std::vector<Check> &checks,
                   const Profile &profile) {
  CLI::App app{"runs one check of the validator for the process that started this one"};
  app.allow_windows_style_options(false);
  CLI::App *mode = app.add_subcommand(CHECK_CHILD_COMMAND, "one check");
  Options options;
  std::string name, progress, pipe, library;
  std::vector<std::pair<std::string, std::string>> numbers;
  mode->add_option("--check", name);
  mode->add_option("--open-only", library);
  mode->add_option("--module", options.module);
  for (const char *number : {"--seed", "--steps", "--strictness"})
    mode->add_option_function<std::string>(number, [&numbers, number](const std::string &text) {
      numbers.emplace_back(number, text);
    });
  mode->add_option("--results", options.resultFolder);
  mode->add_option("--progress", progress);
  mode->add_option("--result-pipe", pipe)->required();
  try {
    app.parse(argc, argv);
    for (const auto &[option, text] : numbers) setNumberOption(options, option, text);
  } catch (const CLI::ParseError &error) {
    return refuseArguments(error.what());
  } catch (const std::runtime_error &error) {
    return refuseArguments(error.what());
  }
  const Check *check = nullptr;
  for (const Check &each : checks)
    if (each.name == name) check = &each;
  if (library.empty() && !check)
    return refuseArguments(name.empty() ? "--check or --open-only is required"
                                        : "--check " + quoteText(name) + ": no check of that name");
  if (const std::string why = greetParent(pipe); !why.empty())
    return refuseArguments("--result-pipe " + quoteText(pipe) + ": " + why);
  if (!progress.empty()) {
    std::string why;
    void *memory = openInheritedMemory(progress, sizeof(SharedProgress), why);
    if (!memory) return refuseArguments("--progress " + quoteText(progress) + ": " + why);
    sharedPointer() = static_cast<SharedProgress *>(memory);
  }
  if (!library.empty()) return writeToParent(pipe, libraryOpenError(library)) ? 0 : 1;
  endAtOnceOnCrash();
  const Outcome outcome = runHere(*check, options, profile);
  std::cout.flush();
  std::cerr.flush();
  return writeToParent(pipe, outcomeJson(outcome).dump()) ? 0 : 1;
}

}  // namespace simhost::validate
