// The validator's checks and their outcomes: what a check is given, what it
// reports, and the run of every check (each in a child process of this
// program with a time limit, child/protocol.cpp) reported as text or JSON.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "simhost/validate/profile.h"

namespace simhost::validate {

struct Options {
  std::string module;
  uint64_t seed = 1;
  long steps = 2000;
  int strictness = 5;  // 1..10: how many cases each check tries
  int timeLimit = 0;   // seconds a check may go without progress; 0: each check's own
  bool json = false;
  std::string only;                // a regular expression over check names; empty: all
  std::optional<std::string> out;  // the folder for result files the user named
  // Where the checks write their result files: out, or a temporary folder
  // the run makes; never the current folder.
  std::string resultFolder;
};

// The numbers a run takes, as `simhost validate` and the check's child read
// them: decimal, whole and within these ranges.
constexpr long MOST_STEPS = 100000000;
constexpr int LEAST_STRICTNESS = 1, MOST_STRICTNESS = 10;
constexpr int MOST_TIME_LIMIT = 86400;
// Sets the number option named option ("--seed", "--steps", "--strictness",
// "--time-limit") of options from text; throws std::runtime_error
// "--steps 0x10: expected a whole number from 0 to 100000000" for text out of
// its range or not a whole number.
void setNumberOption(Options &options, const std::string &option, const std::string &text);

// A check's outcome: it passed, found a fault (failed), ended its process by
// a signal or an exception or without a result (crashed), made no progress
// for its time limit (hung), or could not run here (skipped).
enum class Status { Passed, Failed, Crashed, Hung, Skipped };
// "passed", "failed", "crashed", "hung", "skipped", as the JSON report gives it.
const char *statusName(Status status);

struct Outcome {
  Status status = Status::Passed;
  std::string detail;                 // what was expected and what happened
  std::vector<std::string> warnings;  // reported, never a failure
  long step = -1;                     // for seeded checks: the failing step
  std::vector<std::string> notes;     // what was done, one line each
  // Of a crash: how the process ended ("signal 11 (SIGSEGV)", "exception
  // 0xC0000005 (access violation)", "exit status 3 without a result").
  std::string ending;
  int limit = 0;      // of a hang: the seconds it went without progress
  std::string doing;  // of a crash or a hang: what the check was doing, if it said
};

// What a check gets: the options, the profile, and its outcome to fill.
struct CheckContext {
  const Options &options;
  const Profile &profile;
  Outcome &outcome;

  // Number of cases for a check whose base amount is base at strictness 5.
  long scaled(long base) const;
  void fail(const std::string &what);
  // Skips the check, saying why it cannot run in this build or setting.
  void skip(const std::string &why) {
    outcome.status = Status::Skipped;
    outcome.detail = why;
  }
  void warn(const std::string &what) { outcome.warnings.push_back(what); }
  void note(const std::string &what) { outcome.notes.push_back(what); }
  bool failed() const { return outcome.status == Status::Failed; }
  // Writes a result file named name into the run's result folder and
  // gives its path; throws std::runtime_error when it cannot be written or
  // the run has no result folder.
  std::string writeResult(const std::string &name, const std::string &bytes) const;
  // The step a seeded check is at; kept where the parent sees it after a crash.
  static long *stepCounter();
  // What the check is doing now, named with a crash or a hang; empty: nothing
  // worth naming. Kept where the parent sees it, cut to 1023 bytes.
  static void doing(const std::string &what);
};

struct Check {
  std::string name;
  std::string title;
  bool seeded = false;
  int seconds = 60;  // time limit at strictness 5 and the default steps
  std::function<void(CheckContext &)> run;
};

// The outcome as the JSON report gives it ("status", "detail", "warnings",
// "step", "notes"; "ending" of a crash, "limit" of a hang, "doing"), and
// back, as a check's child sends it.
nlohmann::ordered_json outcomeJson(const Outcome &outcome);
Outcome outcomeFrom(const nlohmann::ordered_json &json);

struct Report {
  std::string name, title;
  Outcome outcome;
  bool seeded = false;
  double seconds = 0;
};

// The --only pattern compiled; throws std::runtime_error, naming the
// pattern in quotes, for one that is not a regular expression or is longer
// or its groups deeper than the parser can take without running out of
// stack.
constexpr std::size_t MOST_ONLY_BYTES = 256;
constexpr int MOST_ONLY_NESTING = 16;
std::regex onlyPattern(const std::string &only);

// Seconds the check may go without progress: options.timeLimit when set,
// else its own limit, scaled up with the strictness.
int timeLimit(const Check &check, const Options &options);

// Runs one check in a child, this program started again in its check mode
// (child/protocol.cpp), which runs its own check of that name: a crash (signal,
// exception, or an end without a result) is reported as crashed, a hang past
// the limit as hung. Where no child can be started (a 32-bit Windows
// program under Wine that runs through an emulator starts none), the check
// runs in this process with profile, with a warning that says so.
Report runIsolated(const Check &check, const Options &options, const Profile &profile);

// Runs the checks that match options.only, each in its child, prints the
// reports; 0 when every check passed or was skipped, 1 otherwise.
int runChecks(const std::vector<Check> &checks, const Options &options, const Profile &profile,
              std::ostream &out);

// Text and valid UTF-8 for the reports, whatever bytes a message holds: a
// backslash is written "\\", a control character or a byte that is not part of
// a valid UTF-8 character "\xNN".
std::string escapedText(const std::string &text);

}  // namespace simhost::validate
