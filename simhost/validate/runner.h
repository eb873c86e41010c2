// Runs the validator's checks, each in a child process of this program with
// a time limit, and reports them as text or JSON.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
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
  bool json = false;
  std::string only;                // a regular expression over check names; empty: all
  std::optional<std::string> out;  // the folder for result files the user named
  // Where the checks write their result files: out, or a temporary folder
  // the run makes; never the current folder.
  std::string resultFolder;
};

enum class Status { Passed, Failed, Skipped };

struct Outcome {
  Status status = Status::Passed;
  std::string detail;                 // what was expected and what happened
  std::vector<std::string> warnings;  // reported, never a failure
  long step = -1;                     // for seeded checks: the failing step
  std::vector<std::string> notes;     // what was done, one line each

  // A failed check, for what the parent sees of a child that gave no result.
  static Outcome failure(std::string detail, long step = -1) {
    return {.status = Status::Failed,
            .detail = std::move(detail),
            .warnings = {},
            .step = step,
            .notes = {}};
  }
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

struct Report {
  std::string name, title;
  Outcome outcome;
  bool seeded = false;
  double seconds = 0;
};

// Runs one check in a child, this program started again in its check mode
// (checkchild.h), which runs its own check of that name: a crash (signal or
// exception) or a hang past the limit is reported as a failure. Where no
// child can be started (a 32-bit Windows program under Wine that runs through
// an emulator starts none), the check runs in this process with profile,
// with a warning that says so.
Report runIsolated(const Check &check, const Options &options, const Profile &profile);

// Runs the checks that match options.only, each in its child, prints the
// reports; 0 when every check passed or was skipped, 1 otherwise.
int runChecks(const std::vector<Check> &checks, const Options &options, const Profile &profile,
              std::ostream &out);

// In a check's child: runs the check and writes its outcome into the
// parent's pipe; the progress shared with the parent is the memory named
// progress (the text the parent gave). 0, or 1 when the outcome could not be
// written.
int runInChild(const Check &check, const Options &options, const Profile &profile,
               const std::string &progress, const std::string &pipe);
// The text by which a child opens the progress it shares with this process.
const std::string &progressHandle();

}  // namespace simhost::validate
